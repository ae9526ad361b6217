// The header strip of a group: the open/close marker, the title, the add picture anchored to the right
// edge, and a hidden button whose click carries out a confirmed deletion. It knows only the pictures it
// shows; the group that creates it attaches the tree's wheel handler. Tab reaches the header: Space or
// Enter opens or closes the group as the marker does, + opens and - closes it, Insert adds a record as
// the add picture does. Assistive technology reads the header as a button named by the group's title,
// expandable, expanded or collapsed as the group is; its one child is the add picture, a button named as
// the command. The state is also its description ("kinyitva", "becsukva", "üres"), announced when it
// changes: Qt 6.4 hands no change of the expanded state on to AT-SPI, nor that state at all to UI
// Automation, but a changed description it does.
#pragma once

#include <QFrame>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class TImage;
struct TEditorPictures;

class THeaderV : public QFrame {
    Q_OBJECT
public:
    // The designed height; shown scaled to the program's font (Height).
    static constexpr int HeaderHeight = 22;
    static int Height();
    // The top of a picture centred in a strip of the header's height: round((height of the strip -
    // picture height) / 2), a half to the even neighbour. The rows' remove picture stands by the same rule.
    static int CentredTop(int pictureHeight);

    // The pictures are shared, not copied: they must outlive the header (the tree's own set does).
    THeaderV(const TEditorPictures& pictures, QWidget* parent);

    void SetTitle(const std::string& title);
    // The add picture's hint; the key that adds goes on a second line.
    void SetAddHint(const std::string& hint);
    // The add picture's name as a command ("Új szakvizsga").
    void SetAddName(const std::string& name);
    // The marker: iEmpty for an empty group (whatever `expanded` says), else iCollapse when open,
    // else iExpand.
    void SetState(bool expanded, bool empty);
    bool IsExpanded() const { return Expanded; }
    // The group shows its empty marker (it has no records).
    bool IsEmpty() const { return empty_; }
    // What a click on the marker does (also Space or Enter on the header).
    void Toggle();
    // The group's state in words, as the marker shows it: "kinyitva", "becsukva" or "üres".
    QString StateText() const;

    void SetOnToggle(std::function<void()> handler) { onToggle_ = std::move(handler); }
    void SetOnAdd(std::function<void()> handler) { onAdd_ = std::move(handler); }
    void SetOnDeleteTrigger(std::function<void()> handler) { onDelete_ = std::move(handler); }

    TImage* ExpandImage;
    TImage* AddImage;
    QLabel* TitleLabel;
    QPushButton* DeleteTrigger;
    bool Expanded = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const TEditorPictures& pictures_;
    std::function<void()> onToggle_, onAdd_, onDelete_;
    bool empty_ = false;
};
