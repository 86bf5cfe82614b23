// Packs one skin folder into a skin package:
//   skinpack <skin folder> <output .skn>
// The folder holds skin.ini, title.txt (the title the skin chooser shows; not packed)
// and the files that skin.ini names. skin.ini is packed first, with CR LF line ends;
// the other files follow in name order, so a package is the same on every build.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/PackageFormat.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

int Pack(const fs::path& folder, const fs::path& output) {
    const std::string title = FirstLine(ReadFile(folder / "title.txt"));
    if (title.empty())
        throw std::runtime_error("title.txt gives an empty title: the chooser would hide the skin");
    if (!fs::is_regular_file(folder / "skin.ini"))
        throw std::runtime_error("no skin.ini in " + folder.string());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "title.txt" || name == "skin.ini") continue;
        if (!orv::IsBareFileName(name)) throw std::runtime_error("not a bare file name: " + name);
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    std::string out;
    orv::AppendString(out, orv::kSkinMarker);
    orv::AppendString(out, title);
    orv::AppendLong(out, static_cast<int64_t>(names.size() + 1));
    orv::AppendString(out, "skin.ini");
    orv::AppendBlock(out, WithCrLf(ReadFile(folder / "skin.ini")));
    for (const std::string& name : names) {
        orv::AppendString(out, name);
        orv::AppendBlock(out, ReadFile(folder / name));
    }

    fs::create_directories(output.parent_path());
    fs::path tmp = output;
    tmp += ".part";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file << out;
        if (!file.flush()) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skinpack <skin folder> <output .skn>\n");
        return 2;
    }
    try {
        return Pack(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skinpack: %s\n", e.what());
        return 1;
    }
}
