/*
 * Exercises printing a listing through QtPrinterDevice into a real PDF, then inspects what is on
 * disk. A fixture gives each test its own folder and a QPrinter aimed at lista.pdf in it; most
 * tests build the same five-doctor listing and compare page counts, file contents, permissions or
 * fonts. Failure cases expect a PrinterError and then look at the folder for leftovers. Text and
 * font checks run only where the PDF text can be read, while page and file counts are checked
 * regardless. The last test needs no printer and covers the conversion from QFont to PrinterFont.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gui/Font.h"
#include "gui/QtPrinterDevice.h"
#include "listing/PrintStrings.h"
#include "model/EUSM.h"
#include "model/Utils.h"
#include "support/ModelBuilders.h"
#include "support/Pdf.h"

using namespace testutil;

namespace {

using testsupport::PdfPages;
using testsupport::Poppler;

// A listing of 152 lines: 8 header lines, five doctors of 24 lines each, 24 closing lines.
TStrings FiveDoctorListing() {
    TEUSM eus;
    eus.UKAKod = "A123";
    eus.Idoszak = D(2005, 8, 17);
    for (int i = 0; i < 5; ++i) {
        TORVM& orv = AddTo(eus.Orvosok);
        orv.Pecset = std::to_string(10000 + i);
        orv.Nev = "Minta Éva";
        AddTo(orv.Szakvizsgak).MOKKod = "010";
        // One empty entry at each level, down to a single prescription, so every doctor
        // contributes the same number of lines.
        AddTo(AddTo(AddTo(AddTo(orv.Intezmenyek).Egysegek).Jogallasok).Utalvanyok);
    }
    TStrings lines;
    eus.WriteStatus(lines);
    return lines;
}

struct QtPrinter : ::testing::Test {
    std::filesystem::path dir;
    QPrinter printer{QPrinter::HighResolution};
    const platform::PrinterFont font{"MS Sans Serif", 8.25, platform::clBlack};

    QtPrinter() {
        // Named after the running test, so tests of this fixture do not share a folder. Clearing
        // it first matters: leftovers of an aborted run would upset the file counts.
        dir = std::filesystem::temp_directory_path() /
              ("zuv-print-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(QString::fromStdString((dir / "lista.pdf").string()));
    }
    ~QtPrinter() override { std::filesystem::remove_all(dir); }

    // Builds a fresh device on the shared printer for each call, so a second Print in one test
    // starts a new job. Returns PrintString's page count.
    int Print(const TStrings& lines, bool measureOnly) {
        QtPrinterDevice device(printer);
        return PrintString(device, lines, &font, measureOnly, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, PrintPageHeader,
                           PrintPageFooter);
    }
    std::size_t FilesInDir() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    }
};

TEST_F(QtPrinter, ThreePageListingToPdf) {
    const TStrings lines = FiveDoctorListing();
    // An assertion, not an expectation: the page counts below mean nothing for a listing of
    // another length.
    ASSERT_EQ(lines.size(), 152u);
    EXPECT_EQ(Print(lines, false), 3);
    EXPECT_EQ(PdfPages(dir / "lista.pdf"), 3);
    EXPECT_EQ(FilesInDir(), 1u); // no temporary file left behind

    if (testsupport::PdfTextReadable) {
        const std::string text = Poppler("pdftotext -layout", dir / "lista.pdf", "-");
        EXPECT_NE(text.find("Szolgáltató UKA kódja: A123"), std::string::npos);
        EXPECT_NE(text.find("Dravenor - ZUV v" + ProgramVersionText()), std::string::npos);
        EXPECT_NE(text.find("Oldal: 3"), std::string::npos);
        EXPECT_NE(text.find("(cégszerű vagy csatolt meghatalmazás szerint)"), std::string::npos);
    }

    // Printing again prints the whole listing from page 1 over the old file.
    EXPECT_EQ(Print(lines, false), 3);
    // Still 3, not 6: the second run replaces the file and does not append to it.
    EXPECT_EQ(PdfPages(dir / "lista.pdf"), 3);
}

#ifndef _WIN32
TEST_F(QtPrinter, APrintedFileGetsTheModeOfAnyNewFileOfTheUser) {
    // A new PDF gets the umask's mode, as every other file the program writes; a replaced one keeps its own.
    const mode_t before = ::umask(022);
    const TStrings lines = FiveDoctorListing();
    Print(lines, false);
    const auto perms = [&] {
        return std::filesystem::status(dir / "lista.pdf").permissions() & std::filesystem::perms::mask;
    };
    using std::filesystem::perms;
    // A new file's 0666 less the umask 022 gives 0644. Here perms() calls the lambda, which reads
    // the mode afresh, while perms:: names the enum.
    EXPECT_EQ(perms(), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    // 0640 differs from the 0644 a new file would get, so the check after reprinting can tell a
    // kept mode from a fresh one.
    std::filesystem::permissions(dir / "lista.pdf",
                                 perms::owner_read | perms::owner_write | perms::group_read);
    Print(lines, false);
    EXPECT_EQ(perms(), perms::owner_read | perms::owner_write | perms::group_read);
    ::umask(before);
}
#endif

TEST_F(QtPrinter, MeasureOnlyWritesNothing) {
    {
        // The inner block closes the stream, so the old content is on disk before the measuring
        // run.
        std::ofstream old(dir / "lista.pdf");
        old << "régi";
    }
    EXPECT_EQ(Print(FiveDoctorListing(), true), 3);
    std::ifstream in(dir / "lista.pdf");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "régi");
    EXPECT_EQ(FilesInDir(), 1u);
    // Measuring must also leave the printer's output name as it was, or a later real print would
    // go elsewhere.
    EXPECT_EQ(printer.outputFileName().toStdString(), (dir / "lista.pdf").string());
}

TEST_F(QtPrinter, MarginsTooLargeLeaveNoFile) {
    QtPrinterDevice device(printer);
    EXPECT_THROW(PrintString(device, FiveDoctorListing(), &font, false, 5, 5, 1, 1, 6),
                 platform::PrinterError);
    // The device is still alive here, so nothing may be left by the time the exception arrives;
    // cleanup in its destructor would come too late.
    EXPECT_EQ(FilesInDir(), 0u);
}

TEST_F(QtPrinter, UnwritableOutputIsAPrinterError) {
    // The parent folder "nincs" is never created, so the file cannot be opened; printing must not
    // create the folder either.
    printer.setOutputFileName(QString::fromStdString((dir / "nincs" / "lista.pdf").string()));
    QtPrinterDevice device(printer);
    EXPECT_THROW(PrintString(device, FiveDoctorListing(), &font, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f),
                 platform::PrinterError);
    EXPECT_FALSE(std::filesystem::exists(dir / "nincs"));
}

// The listing prints in the program's font, resolved through its whole family list, and the page header
// and footer's "Arial" in a face with Arial's metrics: no face outside the lists (DejaVu Sans, the
// system's default) appears in the file.
TEST_F(QtPrinter, ListingAndDecorationsPrintInTheFamiliesAsked) {
    const platform::PrinterFont programFont = PrinterFontOf(ProgramFont());
    EXPECT_EQ(programFont.Name, ProgramFontFamilies().join(',').toStdString());
    EXPECT_DOUBLE_EQ(programFont.Size, ProgramFontPoints);
    QtPrinterDevice device(printer);
    PrintString(device, FiveDoctorListing(), &programFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f,
                PrintPageHeader, PrintPageFooter);
    if (testsupport::PdfTextReadable) {
        const std::string fonts = Poppler("pdffonts", dir / "lista.pdf", "");
        // Font names inside a PDF carry no spaces, so "DejaVu Sans" is searched for as
        // "DejaVuSans".
        const std::string resolved = ResolvedFamily(ProgramFont()).remove(' ').toStdString();
        EXPECT_NE(fonts.find(resolved), std::string::npos) << fonts;
        // Where the program's font itself resolves to DejaVu Sans, its presence is right and the
        // check would fail wrongly.
        if (resolved != "DejaVuSans") {
            EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << fonts;
        }
    }
    QFont arial;
    arial.setFamilies(WithMetricCompatibleFaces({QStringLiteral("Arial")}));
    // The asked family stays first, so a real Arial wins where installed; entries after the second
    // are not checked.
    EXPECT_EQ(arial.families().mid(0, 2), (QStringList{"Arial", "Liberation Sans"}));
}

TEST(PrinterFontOf, TakesPointsAndReadsPixelsAtTheScreensResolution) {
    QFont points("Arial");
    points.setPointSizeF(8);
    EXPECT_EQ(PrinterFontOf(points, QColor(128, 128, 128)),
              (platform::PrinterFont{"Arial", 8, platform::clGray}));

    QFont pixels("MS Sans Serif");
    pixels.setPixelSize(11);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    const platform::PrinterFont font = PrinterFontOf(pixels);
    // A point is 1/72 inch: at 96 dpi, 11 pixels give 11 * 72 / 96 = 8.25 points. The screen's own
    // value is used because it varies between systems.
    EXPECT_DOUBLE_EQ(font.Size, 11 * 72.0 / dpi);
    EXPECT_EQ(font.Color, platform::clBlack);
}

} // namespace
