// The header strip of a group: the open/close marker, the title, the add picture anchored to the right
// edge, and a hidden button whose click carries out a confirmed deletion.
#pragma once

#include <QFrame>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class TImage;
class TTreeV;

class THeaderV : public QFrame {
    Q_OBJECT
public:
    // The designed height; shown scaled to the program's font (Height).
    static constexpr int HeaderHeight = 22;
    static int Height();

    THeaderV(TTreeV& tree, QWidget* parent);

    void SetTitle(const std::string& title);
    void SetAddHint(const std::string& hint);
    // The marker: iEmpty for an empty group (whatever `expanded` says), else iCollapse when open,
    // else iExpand.
    void SetState(bool expanded, bool empty);
    bool IsExpanded() const { return Expanded; }

    void SetOnToggle(std::function<void()> handler) { onToggle_ = std::move(handler); }
    void SetOnAdd(std::function<void()> handler) { onAdd_ = std::move(handler); }
    void SetOnDeleteTrigger(std::function<void()> handler) { onDelete_ = std::move(handler); }

    TImage* ExpandImage;
    TImage* AddImage;
    QLabel* TitleLabel;
    QPushButton* DeleteTrigger;
    bool Expanded = false;

private:
    TTreeV& tree_;
    std::function<void()> onToggle_, onAdd_, onDelete_;
};
