// main.cpp -- the packer: builds the pak archive "tidewyn_pc.vpx" from one or more data folders
//
// Usage: tidewyn_pak OUTPUT FOLDER [FOLDER...]
//        tidewyn_pak --check-script FILE    (refuses a script line that ends in a bare LF)
//
// The archive is a directory region of exactly 100000 bytes, script lines
//     File <name> <offset> <size> CR LF
// padded with zero bytes, followed by the stored files in directory order; offsets count from the end
// of the directory region. Every file below the folders is stored under its path relative to its
// folder, with "/" between the parts. The archive is rewritten only when its bytes would change, and
// then through a temporary file beside it, so an interrupted build never leaves half an archive.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr uint64_t kDirectorySize = 100000;
constexpr uint64_t kLimit = 0x7fffffff; // offsets and sizes are read back as int32

struct Entry
{
    std::string name;
    fs::path source;
    uint64_t offset = 0;
    uint64_t size = 0;
};

bool gFailed = false;

void Error(const std::string& text)
{
    std::fprintf(stderr, "tidewyn_pak: error: %s\n", text.c_str());
    gFailed = true;
}

// Why a name cannot be stored as a directory line the engine reads back, or empty when it can.
// Quotes cannot be escaped in the script language, control bytes would end or split the line, a
// backslash is a folder separator to the engine, and the prefixes select other folders than "data".
std::string NameProblem(const std::string& name)
{
    if (name.empty())
        return "empty name";
    if (name[0] == '&' || name[0] == '@' || name[0] == '#')
        return "begins with a folder prefix (& @ #)";
    for (unsigned char c : name)
    {
        if (c < 0x20 || c == 0x7f)
            return "holds a control character";
        if (c == '"' || c == '\'')
            return "holds a quote";
        if (c == '\\')
            return "holds a backslash";
    }
    return {};
}

// The name as one script argument: quoted when it holds a separator of the tokenizer or a backquote,
// which outside quotes would open an escaped part.
std::string QuoteName(const std::string& name)
{
    if (name.find_first_of(" ,\t`") == std::string::npos)
        return name;
    return "\"" + name + "\"";
}

bool ReadWhole(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Scripts are read line by line up to CR LF; a lone LF would merge two lines into one.
void CheckScriptLineEnds(const fs::path& source)
{
    std::string bytes;
    if (!ReadWhole(source, bytes))
    {
        Error("cannot read " + source.string());
        return;
    }
    int line = 1;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] != '\n')
            continue;
        if (i == 0 || bytes[i - 1] != '\r')
        {
            Error(source.string() + ": line " + std::to_string(line) +
                  " ends in a bare LF; scripts must end their lines in CR LF");
            return;
        }
        ++line;
    }
}

void CollectFolder(const fs::path& folder, std::map<std::string, Entry>& entries)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        Error("not a folder: " + folder.string());
        return;
    }
    fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        Entry e;
        e.source = it->path();
        e.name = fs::relative(e.source, folder, ec).generic_string();
        e.size = it->file_size(ec);
        if (ec)
            break;
        std::string problem = NameProblem(e.name);
        if (!problem.empty())
        {
            Error("cannot store '" + e.name + "' (" + e.source.string() + "): " + problem);
            continue;
        }
        auto found = entries.find(e.name);
        if (found != entries.end())
        {
            Error("duplicate name '" + e.name + "': " + found->second.source.string() + " and " +
                  e.source.string());
            continue;
        }
        entries.emplace(e.name, e);
    }
    if (ec)
        Error("cannot list " + folder.string() + ": " + ec.message());
}

// Lays the entries out in name order and writes the directory lines; refuses what does not fit.
std::string BuildDirectory(std::vector<Entry>& entries)
{
    std::string directory;
    uint64_t offset = 0;
    for (Entry& e : entries)
    {
        e.offset = offset;
        if (kDirectorySize + offset + e.size > kLimit)
        {
            Error("'" + e.name + "' does not fit: the archive would pass 2 GiB");
            return {};
        }
        directory += "File " + QuoteName(e.name) + " " + std::to_string(e.offset) + " " +
                     std::to_string(e.size) + "\r\n";
        offset += e.size;
    }
    if (directory.size() > kDirectorySize)
    {
        Error("the directory takes " + std::to_string(directory.size()) + " bytes, more than the " +
              std::to_string(kDirectorySize) + " the archive holds");
        return {};
    }
    directory.resize(kDirectorySize, '\0');
    return directory;
}

// True when the file at path already holds exactly the archive we would write.
bool IsUpToDate(const fs::path& path, const std::string& directory, const std::vector<Entry>& entries)
{
    std::error_code ec;
    uint64_t total = kDirectorySize;
    for (const Entry& e : entries)
        total += e.size;
    if (fs::file_size(path, ec) != total || ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string have(kDirectorySize, '\0');
    if (!in.read(have.data(), std::streamsize(have.size())) || have != directory)
        return false;
    std::string want;
    for (const Entry& e : entries)
    {
        if (!ReadWhole(e.source, want) || want.size() != e.size)
            return false;
        have.resize(want.size());
        if (!in.read(have.data(), std::streamsize(have.size())) || have != want)
            return false;
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0)
    {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

bool WriteArchive(const fs::path& path, const std::string& directory, const std::vector<Entry>& entries)
{
    std::string temp = path.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Error("cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, directory.data(), directory.size());
    std::string bytes;
    for (const Entry& e : entries)
    {
        if (!ok)
            break;
        if (!ReadWhole(e.source, bytes) || bytes.size() != e.size)
        {
            Error("cannot read " + e.source.string() + " (or it changed while packing)");
            ok = false;
            break;
        }
        ok = WriteAll(fd, bytes.data(), bytes.size());
    }
    if (ok)
        ok = ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
    {
        if (!gFailed)
            Error("cannot write " + path.string() + ": " + std::strerror(errno));
        std::remove(temp.c_str());
    }
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check-script") == 0)
    {
        CheckScriptLineEnds(argv[2]);
        return gFailed ? 1 : 0;
    }
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: tidewyn_pak OUTPUT FOLDER [FOLDER...]\n"
                             "       tidewyn_pak --check-script FILE\n");
        return 2;
    }
    fs::path output = argv[1];
    std::map<std::string, Entry> byName; // byte-wise order, as the engine's named list compares
    for (int i = 2; i < argc; ++i)
        CollectFolder(argv[i], byName);
    std::vector<Entry> entries;
    for (auto& [name, e] : byName)
    {
        std::error_code ec;
        if (fs::equivalent(e.source, output, ec))
            continue; // the archive being rewritten inside one of its own folders
        entries.push_back(e);
    }
    for (const Entry& e : entries)
    {
        if (e.name.size() >= 4 && e.name.compare(e.name.size() - 4, 4, ".vsc") == 0)
            CheckScriptLineEnds(e.source);
    }
    if (gFailed)
        return 1;
    std::string directory = BuildDirectory(entries);
    if (gFailed)
        return 1;
    if (IsUpToDate(output, directory, entries))
        return 0;
    if (!WriteArchive(output, directory, entries))
        return 1;
    std::printf("tidewyn_pak: %zu files packed into %s\n", entries.size(), output.string().c_str());
    return 0;
}
