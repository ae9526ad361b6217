// The base of the editor's frames: a container of controls at their designed places, scaled to the
// program's font (EditorScale), without scroll bars. The rows and groups replace the designed width;
// the height stays.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"

class TEditFrame : public QFrame {
    Q_OBJECT
public:
    TEditFrame(const char* name, int width, int height);

    // The focusable controls in their tab order.
    const std::vector<QWidget*>& TabControls() const { return tabControls_; }
    // Every control with its designed width.
    const std::vector<std::pair<QWidget*, int>>& DesignWidths() const { return designWidths_; }

protected:
    QLabel* MakeLabel(const char* name, const QString& caption, int x, int y, int w, int h);
    TEdit* MakeEdit(const char* name, int maxChars, int x, int y, int w, int h);
    TDatePicker* MakePicker(const char* name, int x, int y, int w, int h);
    // The picker of an end date, which its check box enables: disabled, it reads as having no end.
    TDatePicker* MakeEndPicker(const char* name, int x, int y, int w, int h);
    QCheckBox* MakeCheckBox(const char* name, const QString& caption, int x, int y, int w, int h);
    QComboBox* MakeList(const char* name, const QStringList& items, int x, int y, int w, int h);
    // Tab order of the focusable controls, in the order given.
    void TabOrder(std::initializer_list<QWidget*> controls) { tabControls_ = controls; }

private:
    void Place(QWidget* control, const char* name, int x, int y, int w, int h);

    std::vector<QWidget*> tabControls_;
    std::vector<std::pair<QWidget*, int>> designWidths_;
};

// The scale under which every control of every frame shows its longest text whole: the given ratio,
// widened by building each frame once and measuring its captions, list items, dates in the pickers and
// code fields filled to capacity. Defined beside the record kinds' frames (editor/rows/EditorScale.cpp).
TLayoutScale FittingEditorScale(const TLayoutScale& ratio);
