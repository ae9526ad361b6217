/*
 * Builds the controls of an editor frame at scaled positions. The protected Make functions create
 * a control as a child of the frame, so Qt deletes it along with the frame, and hand it to Place,
 * which names it, sets its geometry and records its designed width. Positions come from
 * EditorScale at the moment of building; a later change of scale does not move controls already
 * placed.
 */
#include "editor/EditFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"

TEditFrame::TEditFrame(const char* name, int width, int height) {
    setObjectName(QString::fromLatin1(name));
    setFrameShape(QFrame::NoFrame);
    resize(EditorScale().Size(width, height));
}

// The recorded width is the unscaled w: a control designed 100 wide is listed as 100 however wide
// the scale makes it. The list holds plain pointers, so a control has to live as long as the list
// is used.
void TEditFrame::Place(QWidget* control, const char* name, int x, int y, int w, int h) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(EditorScale().Rect(x, y, w, h));
    designWidths_.emplace_back(control, w);
}

QLabel* TEditFrame::MakeLabel(const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* label = new QLabel(caption, this);
    Place(label, name, x, y, w, h);
    return label;
}

TEdit* TEditFrame::MakeEdit(const char* name, int maxChars, int x, int y, int w, int h) {
    auto* edit = new TEdit(this);
    edit->SetMaxChars(maxChars);
    Place(edit, name, x, y, w, h);
    return edit;
}

TDatePicker* TEditFrame::MakePicker(const char* name, int x, int y, int w, int h) {
    auto* picker = new TDatePicker(this);
    Place(picker, name, x, y, w, h);
    WheelOnlyWhenFocused(picker);
    return picker;
}

TDatePicker* TEditFrame::MakeEndPicker(const char* name, int x, int y, int w, int h) {
    TDatePicker* picker = MakePicker(name, x, y, w, h);
    picker->SetNoDateText(QStringLiteral("nincs vége"));
    return picker;
}

QCheckBox* TEditFrame::MakeCheckBox(const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* box = new QCheckBox(caption, this);
    Place(box, name, x, y, w, h);
    return box;
}

QComboBox* TEditFrame::MakeList(const char* name, const QStringList& items, int x, int y, int w, int h) {
    auto* list = new QComboBox(this);
    list->setEditable(false);
    list->addItems(items);
    Place(list, name, x, y, w, h);
    WheelOnlyWhenFocused(list);
    return list;
}
