#include "editor/EditFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"

TEditFrame::TEditFrame(const char* name, int width, int height) {
    setObjectName(QString::fromLatin1(name));
    setFrameShape(QFrame::NoFrame);
    setFont(EditorFont());
    resize(width, height);
}

QLabel* TEditFrame::MakeLabel(const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    return label;
}

TEdit* TEditFrame::MakeEdit(const char* name, int maxChars, int x, int y, int w, int h) {
    auto* edit = new TEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetMaxChars(maxChars);
    edit->setGeometry(x, y, w, h);
    return edit;
}

TDatePicker* TEditFrame::MakePicker(const char* name, int x, int y, int w, int h) {
    auto* picker = new TDatePicker(this);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setGeometry(x, y, w, h);
    WheelOnlyWhenFocused(picker);
    return picker;
}

QCheckBox* TEditFrame::MakeCheckBox(const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, w, h);
    return box;
}

QComboBox* TEditFrame::MakeList(const char* name, const QStringList& items, int x, int y, int w, int h) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->addItems(items);
    list->setGeometry(x, y, w, h);
    WheelOnlyWhenFocused(list);
    return list;
}
