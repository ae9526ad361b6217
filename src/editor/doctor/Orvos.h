// The doctor window: edits one doctor with everything beneath it in the tree editor. Used to enter a new
// doctor, to change one (on a copy), and to show where a failed period check stopped (error mode).
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "platform/DateTime.h"

class QFrame;
class QPushButton;
class TItemM;
class TORVM;
class TOrvosV;

class TfrmOrvos : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOrvos(QWidget* parent = nullptr);
    ~TfrmOrvos() override;

    // Sets the window up for one showing: the caption, and a new editor over the doctor with the period
    // check on. The doctor is not owned and must outlive the showing. In error mode the search opens the
    // row of `errorRecord` (a record of the doctor) when one is given, else the first failing record's.
    void Prepare(TORVM& doctor, bool errorMode, TDateTime period, bool openAll,
                 const TItemM* errorRecord = nullptr);

    void FormActivate();
    // Destroys the editor; runs on every way of closing.
    void FormClose();
    // Closes with the OK result when everything validates (and was stored).
    void bbOkClick();
    // The last showing was closed with its changes given up (the user answered Igen to the question):
    // whatever the window changed in the doctor is not wanted.
    bool Discarded() const { return discarded_; }
    // Something in the doctor, or typed into the window, differs from what it held when the window opened.
    bool HasChanges() const;
    // A copy of the doctor with what is typed into its open rows, as OK would store it (unchecked); the
    // doctor itself keeps what it held. None when the window shows no doctor.
    std::unique_ptr<TORVM> TypedDoctor() const;

    TORVM* Doctor = nullptr;
    std::unique_ptr<TOrvosV> Editor;
    bool ErrorMode = false;
    TDateTime Period = 0;
    bool OpenAll = false;
    const TItemM* ErrorRecord = nullptr;

    QFrame* pTop;
    QFrame* pBottom;
    QPushButton* bbOk;
    QPushButton* bbCancel;
    QFrame* pMain;

signals:
    // Something was typed or chosen in the window while it is shown, or the window closed (the recovery
    // copy follows what it holds).
    void Typed();

public slots:
    void done(int result) override;
    // Mégsem, Esc and the close box: with changes, the question whether to give them up first (Nem, the
    // default, keeps the window open).
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AlignControls(int clientWidth, int clientHeight);
    bool activated_ = false; // FormActivate has run in this showing
    std::string opened_;     // the doctor as it saved when the window was prepared
    bool discarded_ = false;
    bool typedQueued_ = false;
};
