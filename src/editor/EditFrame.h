// The base of the editor's frames: a container of controls at their designed places, in the editor
// font, without scroll bars. The rows and groups replace the designed width; the height stays.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStringList>

#include <initializer_list>
#include <vector>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"

class TEditFrame : public QFrame {
    Q_OBJECT
public:
    TEditFrame(const char* name, int width, int height);

    // The focusable controls in their tab order.
    const std::vector<QWidget*>& TabControls() const { return tabControls_; }

protected:
    QLabel* MakeLabel(const char* name, const QString& caption, int x, int y, int w, int h);
    TEdit* MakeEdit(const char* name, int maxChars, int x, int y, int w, int h);
    TDatePicker* MakePicker(const char* name, int x, int y, int w, int h);
    QCheckBox* MakeCheckBox(const char* name, const QString& caption, int x, int y, int w, int h);
    QComboBox* MakeList(const char* name, const QStringList& items, int x, int y, int w, int h);
    // Tab order of the focusable controls, in the order given.
    void TabOrder(std::initializer_list<QWidget*> controls) { tabControls_ = controls; }

private:
    std::vector<QWidget*> tabControls_;
};
