// The message list window: shows what a load found, one message per line.
#pragma once

#include <QDialog>

#include "gui/LayoutScale.h"
#include "platform/Text.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

class TfrmInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget* parent = nullptr);
    ~TfrmInfo() override;

    // The lines of Memo.
    void SetLines(const TStrings& lines);
    TStrings Lines() const;

    QPlainTextEdit* Memo;
    QFrame* Panel1;
    QPushButton* bbOk;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void AlignControls(int clientWidth, int clientHeight);
    TLayoutScale scale_;
};

// The window object of the program (set while a message list window exists).
extern TfrmInfo* frmInfo;
