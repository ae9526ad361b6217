// The message list window: shows what a load found, one message per line; or a list of lines with a
// question about them, answered Igen or Nem.
#pragma once

#include <QDialog>

#include <string>

#include "gui/LayoutScale.h"
#include "platform/Text.h"

class ListingText;
class ListingView;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget* parent = nullptr);
    ~TfrmInfo() override;

    // The lines of Memo.
    void SetLines(const TStrings& lines);
    // The lines shown: those of Memo, or while a question is asked, those it asks about.
    TStrings Lines() const;
    // With a question, the window asks it under the lines (set before) and closes with mrYes ("Igen") or
    // mrNo ("Nem") instead of OK; it widens for its longest line as far as the screen allows. The lines
    // then stand in a read-only view that lays out only those in sight (QuestionLines). An empty question
    // makes it the plain message list again, at its size before.
    void SetQuestion(const std::string& question);
    // The same question about these lines, however many: they go straight to the view.
    void Ask(const std::string& question, ListingText lines);

    QPlainTextEdit* Memo;
    ListingView* QuestionLines;
    QFrame* Panel1;
    QPushButton* bbOk;
    QLabel* lQuestion;
    QPushButton* bbYes;
    QPushButton* bbNo;

public slots:
    // Esc and the close box: Nem while a question is asked.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AlignControls(int clientWidth, int clientHeight);
    TLayoutScale scale_;
    bool asking_ = false;
    QSize plainSize_;
};
