#include "cli/CliDialogs.h"

#include <algorithm>
#include <cstdio>

#include "model/Utils.h"

namespace {

void WriteToStderr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

std::string WithUnixLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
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
    if (kind == TMsgDlgType::mtError)
        errors_.push_back(OneLine(text));
    else
        WriteToStderr(WithUnixLineEnds(text));
    auto has = [&](TMsgDlgBtn b) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [b](const DialogButton& d) { return d.Button == b; });
    };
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
