// A window as a screen reader reads it: its accessible tree through Qt's own interfaces (what the
// platform's bridge, AT-SPI or UI Automation, hands on to assistive technology), and the rules every
// window of the program keeps. The rules know no window: a control added later is checked as it is.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace guitest {

// The tree as text, one object a line, indented by its depth: role, name, value, description and the
// states that matter to a reader. Hidden objects are left out, as a reader does not see them.
std::string AccessibleTreeText(QWidget& window);

// What a screen reader user would miss in the window, one line each (none: the window keeps the rules):
//  - a control that takes the focus or can be operated, without a name, and a button that shows only a
//    picture not named by its hint's first line;
//  - a field whose name is not its label's text: its buddy label, else the column caption standing over
//    it (the same left edge), else the caption just left of it on its line; a field without any label
//    must not be named by the value it happens to hold;
//  - an expandable object that is not exactly one of expanded and collapsed (a drop-down list is only
//    expanded while open), and a group header of the editor that is not expandable or whose state is
//    not the group's.
std::vector<std::string> AccessibilityProblems(QWidget& window);

} // namespace guitest
