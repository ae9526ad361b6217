/*
 * Stands in for the dialogs where nobody can answer: messages go to stderr, questions get the most
 * cautious button offered, and file choices return no name. Text passes through line-end
 * conversion first and terminal escaping last, so a carriage return becomes a line break before it
 * could be shown as an escape.
 */
#include "cli/CliDialogs.h"

#include <algorithm>
#include <cstdio>

#include "model/Utils.h"
#include "platform/System.h"

namespace {

void WriteToStderr(const std::string& text) {
    // Only a terminal acts on control characters; redirected output keeps the text's bytes
    // unchanged.
    const std::string shown = platform::IsTerminal(stderr) ? ForTerminal(text, true) : text;
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

std::string ForTerminal(const std::string& text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    char buf[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes of accented letters would be negative and pass the test
        // below 0x20, so they are compared unsigned.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && !(keepLineFeeds && c == '\n')) || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(text[++i]));
            out += buf;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string WithUnixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A CR LF pair counts as one line end, a lone CR as one too.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string OneLine(const std::string& text) {
    std::string out;
    for (const std::string& line : SplitText(WithUnixLineEnds(text), '\n', false)) {
        if (!out.empty()) out += ' ';
        out += line;
    }
    return out;
}

int CliDialogs::MessageDlg(const std::string& text, TMsgDlgType kind,
                           const std::vector<DialogButton>& buttons) {
    WriteToStderr(kind == TMsgDlgType::mtError ? OneLine(text) : WithUnixLineEnds(text));
    auto has = [&](TMsgDlgBtn b) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [b](const DialogButton& d) { return d.Button == b; });
    };
    // No wins over Cancel, whatever the order of the buttons: Yes, No, Cancel gives mrNo. Without
    // either, the first button answers.
    if (has(TMsgDlgBtn::mbNo)) return mrNo;
    if (has(TMsgDlgBtn::mbCancel)) return mrCancel;
    return buttons.empty() ? mrOk : ModalResultOf(buttons.front().Button);
}

void CliDialogs::ShowMessage(const std::string& text) {
    WriteToStderr(WithUnixLineEnds(text));
}

std::optional<std::string> CliDialogs::OpenFileName(const FileDialogOptions&) {
    return std::nullopt;
}

std::optional<std::string> CliDialogs::SaveFileName(const FileDialogOptions&) {
    return std::nullopt;
}
