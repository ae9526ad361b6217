/*
 * Places the four captions at the left edges of the exam fields beneath them.
 */
#include "editor/rows/SZVCD.h"

TfrSZVCD::TfrSZVCD() : TEditFrame("frSZVCD", 400, 20) {
    Label1 = MakeLabel("Label1", Kod, 45, 4, 45, 13);
    Label2 = MakeLabel("Label2", Megszerezve, 123, 4, 63, 13);
    Label3 = MakeLabel("Label3", Bejelentve, 215, 4, 50, 13);
    Label4 = MakeLabel("Label4", Visszavonva, 319, 4, 60, 13);
}
