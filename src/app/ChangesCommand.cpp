// The main window's "Változások" command: what changed in the open report since another report file, by
// default last month's (the comparison is the model's, model/ReportCompare.h). The change list opens a
// doctor on a change's record as the problem list does.
#include <QLineEdit>

#include <optional>
#include <string>

#include "app/Changes.h"
#include "app/Main.h"
#include "app/OpenReport.h"
#include "gui/GuiDialogs.h"
#include "gui/QtConvert.h"
#include "gui/StartFolder.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/System.h"

namespace {

// The first day of the month before the period's; none before January of the year 1.
std::optional<TDateTime> PreviousMonth(TDateTime period) {
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(period, y, m, d);
    TDateTime previous = 0;
    if (!platform::TryEncodeDate(m == 1 ? y - 1 : y, m == 1 ? 12 : m - 1, 1, previous)) return std::nullopt;
    return previous;
}

} // namespace

void TfrmMain::sbChangesClick() {
    if (!open_) return;
    // The header as the user sees it is what is compared.
    StoreHeader();
    TEUSM& provider = open_->Report();

    // Last month's file: the previous month's default name in the folder of the report's own file (or,
    // for a report without one, as after the next-month step, the folder of the last report).
    const std::optional<TDateTime> previous = PreviousMonth(provider.Idoszak);
    const std::string lastMonth = previous ? ReportFileName(provider.UKAKod.str(), *previous) : std::string();
    const std::string folder =
        !open_->FilePath().empty() ? reportfile::FolderOf(open_->FilePath()) : StartFolder();
    std::string file;
    if (!folder.empty() && !lastMonth.empty() && platform::PathExists(folder + lastMonth))
        file = folder + lastMonth;
    if (file.empty()) {
        FileDialogOptions options;
        options.Title = "Összehasonlítás egy jelentéssel";
        options.Filter = od.Filter;
        options.InitialDir = folder;
        options.FileName = lastMonth;
        const std::optional<std::string> chosen = Dialogs().OpenFileName(options);
        if (!chosen) return;
        file = *chosen;
    }
    std::unique_ptr<TEuSzolgM> compared = ReadComparedReport(file, windows_.Info);
    if (!compared) return;

    TfrmChanges changes(
        provider,
        [this](TORVM& doctor, const TItemM* record) {
            ShowInDoctorWindow(doctor, record);
            RefreshGridAndSelect(&doctor);
        },
        windows_.Info, this);
    changes.SetCompared(std::move(compared), file);
    GuiDialogs().ExecModal(changes);
}
