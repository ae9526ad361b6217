// A picture control that reports a click (press and release of the left button over it). A double click
// is one click: its second press starts none. A picture that stands for a command (the editor's add and
// remove pictures) is a button for assistive technology, named as its command, whose press clicks it.
#pragma once

#include <QLabel>

class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    // Shows the picture and takes its size.
    void SetPicture(const QPixmap& picture);
    // The picture is a button named so for assistive technology.
    void SetCommand(const QString& name);
    bool IsCommand() const { return command_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    bool command_ = false;
};
