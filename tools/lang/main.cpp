// main.cpp -- the language tool: turns a readable language source into the ".vln" text table
//
// Usage: tidewyn_lang SOURCE OUTPUT
//
// Source lines (LF or CR LF):
//     # a comment (a "#" in the first column)
//     TEXT_ID   the text
// The id is the first word; the text is the rest of the line after the blanks that follow the id,
// without trailing blanks. In the text, "\n" is a line break, "\t" a tab, "\\" a backslash and
// "\xHH" the byte HH. Letters written in UTF-8 are stored as their Latin-1 byte, the code page of the
// game's fonts; a letter outside Latin-1 is refused.
//
// The output is id NUL text NUL for every line, in source order. Ids must be unique and texts must
// not be empty: the engine skips empty strings, so an empty text would take the next id as its text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
std::string gSource;
bool gFailed = false;

void Error(int line, const std::string& text)
{
    std::fprintf(stderr, "%s:%d: error: %s\n", gSource.c_str(), line, text.c_str());
    gFailed = true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes one UTF-8 sequence at text[i] into a Latin-1 byte; advances i. False when it is not
// valid UTF-8 or not a Latin-1 letter.
bool DecodeLatin1(const std::string& text, size_t& i, std::string& out)
{
    unsigned char c = (unsigned char)text[i];
    if ((c & 0xE0) != 0xC0 || i + 1 >= text.size())
        return false;
    unsigned char c2 = (unsigned char)text[i + 1];
    if ((c2 & 0xC0) != 0x80)
        return false;
    unsigned code = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
    if (code < 0x80 || code > 0xFF)
        return false;
    out += char(code);
    i += 2;
    return true;
}

// The stored bytes of one source text, or false with the reason logged.
bool DecodeText(int line, const std::string& text, std::string& out)
{
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x80)
        {
            if (!DecodeLatin1(text, i, out))
            {
                Error(line, "a letter that is not valid UTF-8 or lies outside Latin-1");
                return false;
            }
            continue;
        }
        if (c < 0x20 && c != '\t')
        {
            Error(line, "a control character in the text");
            return false;
        }
        if (c != '\\')
        {
            out += char(c);
            ++i;
            continue;
        }
        char e = i + 1 < text.size() ? text[i + 1] : '\0';
        if (e == 'n' || e == 't' || e == '\\')
        {
            out += e == 'n' ? '\n' : e == 't' ? '\t' : '\\';
            i += 2;
        }
        else if (e == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0)
        {
            int byte = HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]);
            if (byte == 0)
            {
                Error(line, "\\x00 cannot be stored: NUL ends a text");
                return false;
            }
            out += char(byte);
            i += 4;
        }
        else
        {
            Error(line, "unknown escape; use \\n, \\t, \\\\ or \\xHH");
            return false;
        }
    }
    return true;
}

bool ValidId(const std::string& id)
{
    for (unsigned char c : id)
    {
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    return !id.empty();
}

bool WriteAtomically(const std::string& path, const std::string& bytes)
{
    std::ifstream old(path, std::ios::binary);
    if (old)
    {
        std::string have((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (have == bytes)
            return true;
    }
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();)
    {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        ok = w > 0;
        done += ok ? size_t(w) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tidewyn_lang SOURCE OUTPUT\n");
        return 2;
    }
    gSource = argv[1];
    std::ifstream in(gSource, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "tidewyn_lang: error: cannot read %s\n", gSource.c_str());
        return 1;
    }
    std::string output;
    std::map<std::string, int> seen;
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line)
    {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.empty() || raw[0] == '#')
            continue;
        size_t idEnd = raw.find_first_of(" \t");
        std::string id = raw.substr(0, idEnd);
        size_t textStart = idEnd == std::string::npos ? raw.size() : raw.find_first_not_of(" \t", idEnd);
        size_t textEnd = raw.find_last_not_of(" \t");
        std::string text;
        if (textStart != std::string::npos && textStart <= textEnd)
            text = raw.substr(textStart, textEnd + 1 - textStart);
        if (!ValidId(id))
        {
            Error(line, "the id must be printable ASCII without blanks");
            continue;
        }
        auto [it, fresh] = seen.emplace(id, line);
        if (!fresh)
        {
            Error(line, "'" + id + "' is given again (first on line " + std::to_string(it->second) + ")");
            continue;
        }
        std::string bytes;
        if (!DecodeText(line, text, bytes))
            continue;
        if (bytes.empty())
        {
            Error(line, "'" + id + "' has no text; an empty text cannot be stored");
            continue;
        }
        output += id;
        output += '\0';
        output += bytes;
        output += '\0';
    }
    if (gFailed)
        return 1;
    if (!WriteAtomically(argv[2], output))
    {
        std::fprintf(stderr, "tidewyn_lang: error: cannot write %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    return 0;
}
