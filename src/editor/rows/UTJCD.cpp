/*
 * Places three captions at the left edges of the right rows' fields.
 */
#include "editor/rows/UTJCD.h"

TfrUTJCD::TfrUTJCD() : TEditFrame("frUTJCD", 496, 22) {
    Label1 = MakeLabel("Label1", Jog, 111, 4, 83, 13);
    Label2 = MakeLabel("Label2", Kezdete, 271, 4, 39, 13);
    Label3 = MakeLabel("Label3", Vege, 387, 4, 25, 13);
}
