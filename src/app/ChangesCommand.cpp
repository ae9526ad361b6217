// The main window's "Változások" command: what changed in the open report since another report file, by
// default last month's (the comparison is the model's, model/ReportCompare.h). The change list opens a
// doctor on a change's record as the problem list does.
#include <QLineEdit>

#include <optional>
#include <string>

#include "app/Changes.h"
#include "app/Main.h"
#include "gui/GuiDialogs.h"
#include "gui/QtConvert.h"
#include "gui/StartFolder.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/System.h"

namespace {

#ifdef _WIN32
constexpr const char* PathSeparators = "/\\";
#else
constexpr const char* PathSeparators = "/";
#endif

// The folder of the path, ending with its separator (empty for a bare name).
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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
    if (!Document) return;
    // The header as the user sees it is what is compared.
    StorePeriod();
    Document->StoreUKAKod(qtconv::S(eUKAKod->text()));
    shownCode_ = eUKAKod->text();
    TEUSM& provider = Document->Szolgaltato();

    // Last month's file: the previous month's default name in the folder of the report's own file.
    const std::optional<TDateTime> previous = PreviousMonth(provider.Idoszak);
    const std::string lastMonth = previous ? ReportFileName(provider.UKAKod.str(), *previous) : std::string();
    const std::string folder = FileHint() == "-" ? std::string() : FolderOf(FileHint());
    std::string file;
    if (!folder.empty() && !lastMonth.empty() && platform::PathExists(folder + lastMonth))
        file = folder + lastMonth;
    if (file.empty()) {
        FileDialogOptions options;
        options.Title = "Összehasonlítás egy jelentéssel";
        options.Filter = od.Filter;
        options.InitialDir = folder.empty() ? DialogStartFolder() : folder;
        options.FileName = lastMonth;
        const std::optional<std::string> chosen = Dialogs().OpenFileName(options);
        if (!chosen) return;
        file = *chosen;
    }
    std::unique_ptr<TEuSzolgM> compared = ReadComparedReport(file);
    if (!compared) return;

    TfrmChanges changes(
        provider,
        [this](TORVM& doctor) {
            // As after the check's doctor window: whatever was corrected there is in the report.
            Document->OrvosEdited(doctor);
            RefreshGridAndSelect(&doctor);
        },
        this);
    changes.SetCompared(std::move(compared), file);
    GuiDialogs().ExecModal(changes);
}
