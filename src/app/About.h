// The about window: program name, version and picture.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

    QLabel* Label1;
    QLabel* lVerzio;
    QGroupBox* GroupBox1;
    QLabel* Image2;
    QPushButton* BitBtn1;
    QToolButton* sbHelp; // the user guide

protected:
    bool event(QEvent* e) override;

private:
    void FormActivate();
};
