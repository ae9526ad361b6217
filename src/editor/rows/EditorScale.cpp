// The editor's fitting scale, measured over the frame of every record kind; it lives beside those frames
// so that the framework, which declares it (EditFrame.h), names no record kind.
#include <QComboBox>
#include <QDate>

#include <memory>

#include "editor/DatePicker.h"
#include "editor/EditFrame.h"
#include "editor/rows/INTDA.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/ORVDA.h"
#include "editor/rows/SZEDA.h"
#include "editor/rows/SZVCD.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/UTJCD.h"
#include "editor/rows/UTJDA.h"

namespace {
// Code fields (digits) up to this capacity are measured full; longer ones (names) scroll as edit
// fields do.
constexpr int MeasuredCapacity = 9;
} // namespace

TLayoutScale FittingEditorScale(const TLayoutScale& ratio) {
    TLayoutScale scale = ratio;
    std::unique_ptr<TEditFrame> frames[] = {std::make_unique<TfrORVDA>(), std::make_unique<TfrSZVDA>(),
                                            std::make_unique<TfrSZVCD>(), std::make_unique<TfrINTDA>(),
                                            std::make_unique<TfrSZEDA>(), std::make_unique<TfrJOADA>(),
                                            std::make_unique<TfrUTJDA>(), std::make_unique<TfrUTJCD>()};
    for (const auto& frame : frames) {
        frame->ensurePolished();
        for (const auto& [control, width] : frame->DesignWidths()) {
            control->ensurePolished();
            if (auto* list = qobject_cast<QComboBox*>(control)) {
                for (int i = 0; i < list->count(); ++i) {
                    list->setCurrentIndex(i);
                    scale.FitText(*list, width);
                }
            } else if (auto* picker = qobject_cast<TDatePicker*>(control)) {
                picker->setDate(QDate(2088, 8, 28)); // the widest digits of most faces
                scale.FitText(*picker, width);
            } else if (auto* edit = qobject_cast<TEdit*>(control)) {
                if (edit->MaxChars() > MeasuredCapacity) continue;
                for (const char digit : {'0', '8'}) {
                    edit->setText(QString(edit->MaxChars(), QLatin1Char(digit)));
                    scale.FitText(*edit, width);
                }
            } else {
                scale.FitText(*control, width);
            }
        }
    }
    return scale;
}
