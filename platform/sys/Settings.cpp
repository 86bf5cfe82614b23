// The per-user settings store: one small INI-like file,
//   [Application/Section]
//   Key=Value
// in UTF-8. Bytes that would break the layout (control characters, "\", and in names
// also "/", "[", "]" and "=") are written as \xHH, as are blanks at either end of a
// value, so every value reads back exactly. Whatever the parser does not recognise
// stays in the file, where it was, when the store rewrites it.
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sys.h"

namespace orv::sys {

namespace {

struct Line {
    bool entry = false;
    std::string raw;   // the line as read, for lines that are not entries
    std::string key;   // decoded, Windows-1252
    std::string value; // decoded, Windows-1252
};

struct Section {
    bool known = false; // false: the lines before any header, or a header we could not read
    std::string header; // the header line as read
    std::string app, section;
    std::vector<Line> lines;
};

using Document = std::vector<Section>;

std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}

std::string SettingsPath() { return ConfigFolder() + "/settings.ini"; }

bool NeedsEscape(unsigned char c, bool name) {
    if (c < 0x20 || c == 0x7F || c == '\\') return true;
    return name && (c == '/' || c == '[' || c == ']' || c == '=');
}

std::string Escape(const std::string& text, bool name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
        if (NeedsEscape(c, name) || edgeBlank) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return Cp1252ToUtf8(out);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes a name or value; an unknown escape is kept as written.
std::string Unescape(const std::string& utf8) {
    std::string text = Utf8ToCp1252(utf8);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string TrimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

Document Parse(const std::string& content) {
    Document doc;
    doc.push_back(Section{}); // lines before the first header
    size_t pos = 0;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        std::string raw = content.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? content.size() : nl + 1;
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = TrimBlanks(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            Section s;
            s.header = line;
            std::string inner = t.substr(1, t.size() - 2);
            size_t slash = inner.find('/');
            if (slash != std::string::npos && inner.find('/', slash + 1) == std::string::npos) {
                s.known = true;
                s.app = Unescape(TrimBlanks(inner.substr(0, slash)));
                s.section = Unescape(TrimBlanks(inner.substr(slash + 1)));
            }
            doc.push_back(std::move(s));
            continue;
        }
        Line l;
        l.raw = line;
        size_t eq = line.find('=');
        if (doc.back().known && eq != std::string::npos && eq > 0 && !TrimBlanks(line.substr(0, eq)).empty()) {
            l.entry = true;
            l.key = Unescape(TrimBlanks(line.substr(0, eq)));
            l.value = Unescape(TrimBlanks(line.substr(eq + 1)));
        }
        doc.back().lines.push_back(std::move(l));
    }
    return doc;
}

std::string Render(const Document& doc) {
    std::string out;
    for (const Section& s : doc) {
        if (s.known && s.header.empty())
            out += "[" + Escape(s.app, true) + "/" + Escape(s.section, true) + "]\n";
        else if (!s.header.empty())
            out += s.header + "\n";
        for (const Line& l : s.lines) {
            if (l.entry && l.raw.empty())
                out += Escape(l.key, true) + "=" + Escape(l.value, false) + "\n";
            else
                out += l.raw + "\n";
        }
    }
    return out;
}

Section* FindSection(Document& doc, const std::string& app, const std::string& section) {
    for (Section& s : doc)
        if (s.known && EqualsNoCase(s.app, app) && EqualsNoCase(s.section, section)) return &s;
    return nullptr;
}

Line* FindEntry(Section& s, const std::string& key) {
    for (Line& l : s.lines)
        if (l.entry && EqualsNoCase(l.key, key)) return &l;
    return nullptr;
}

// The file as it is (empty when missing); nullopt for one that exists but cannot be read.
std::optional<Document> Load() {
    if (auto content = detail::ReadWholeFile(SettingsPath())) return Parse(*content);
    struct stat st {};
    if (stat(SettingsPath().c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return Parse({});
    return std::nullopt;
}

// The file before a change. One that exists but cannot be read is refused: writing
// back what could be seen of it would wipe every other value.
Document LoadForChange() {
    if (auto doc = Load()) return std::move(*doc);
    Raise(err::kPermissionDenied);
}

void Store(const Document& doc) {
    if (!detail::EnsurePrivateFolder(ConfigFolder()) || !detail::WriteFileAtomically(SettingsPath(), Render(doc)))
        Raise(err::kPathFileAccess);
}

} // namespace

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def, bool& unread) {
    std::lock_guard<std::mutex> lock(storeMutex());
    std::optional<Document> doc = Load();
    unread = !doc;
    if (!doc) return def;
    Section* s = FindSection(*doc, app, section);
    Line* l = s ? FindEntry(*s, key) : nullptr;
    return l ? l->value : def;
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def) {
    bool unread = false;
    return GetSetting(app, section, key, def, unread);
}

void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
    std::lock_guard<std::mutex> lock(storeMutex());
    Document doc = LoadForChange();
    Section* s = FindSection(doc, app, section);
    if (!s) {
        Section fresh;
        fresh.known = true;
        fresh.app = app;
        fresh.section = section;
        doc.push_back(std::move(fresh));
        s = &doc.back();
    }
    Line* l = FindEntry(*s, key);
    if (!l) {
        // After the section's last entry, ahead of trailing blank or foreign lines.
        size_t at = 0;
        for (size_t i = 0; i < s->lines.size(); ++i)
            if (s->lines[i].entry) at = i + 1;
        l = &*s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), Line{true, {}, key, {}});
    }
    l->value = value;
    l->raw.clear(); // rendered afresh
    Store(doc);
}

void DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> lock(storeMutex());
    Document doc = LoadForChange();
    bool changed = false;
    for (size_t i = doc.size(); i-- > 0;) {
        Section& s = doc[i];
        if (!s.known || !EqualsNoCase(s.app, app) || !EqualsNoCase(s.section, section)) continue;
        if (key.empty()) {
            doc.erase(doc.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            continue;
        }
        auto n = std::erase_if(s.lines, [&](const Line& l) { return l.entry && EqualsNoCase(l.key, key); });
        changed = changed || n > 0;
    }
    if (changed) Store(doc);
}

} // namespace orv::sys
