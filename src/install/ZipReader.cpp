#include "install/ZipReader.h"

#include "framework/Handles.h"
#include "framework/Strings.h"

#include <windows.h>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace install {

namespace {
// Items bigger than this are not ours: refuse them rather than fill memory.
constexpr ZPOS64_T kMaxItemSize = 64u << 20;
// General-purpose flag bit 11: the name is UTF-8; bit 0: the item is encrypted.
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kEncryptedFlag = 1u;
// The only methods the reader decompresses. The library opens an item of another
// method (bzip2 without its support built in, for one) as raw data and skips the
// checksum when closing it, so such an item would come out as wrong bytes.
constexpr uLong kStored = 0;
constexpr uLong kDeflated = Z_DEFLATED;

// True for a name the system takes for a device wherever it stands in a path:
// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (and the console's CONIN$ and CONOUT$), in any
// letter case, with any extension and with blanks before it.
bool IsDeviceName(const std::wstring& part)
{
    std::wstring base = part.substr(0, part.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$")
        return true;
    // The digit may also be a superscript one, two or three, which the system reads alike.
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           ((base[3] >= L'0' && base[3] <= L'9') || base[3] == L'\x00B9' || base[3] == L'\x00B2' ||
            base[3] == L'\x00B3');
}

bool CreateFoldersFor(const std::wstring& folder, const std::wstring& relativeFile)
{
    std::wstring path = folder;
    size_t start = 0;
    for (size_t sep = relativeFile.find(L'\\'); sep != std::wstring::npos;
         start = sep + 1, sep = relativeFile.find(L'\\', start)) {
        path += L"\\" + relativeFile.substr(start, sep - start);
        if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}
} // namespace

bool IsSafeArchiveName(const std::wstring& name)
{
    if (name.empty() || name.back() == L'/' || name.back() == L'\\')
        return false;
    if (name.find(L':') != std::wstring::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t sep = name.find_first_of(L"/\\", start);
        const std::wstring part = name.substr(start, sep == std::wstring::npos ? std::wstring::npos : sep - start);
        // An empty part covers a leading slash ("/x", "\\server\x") and doubled separators.
        if (part.empty() || part == L"." || part == L".." || IsDeviceName(part))
            return false;
        for (wchar_t c : part)
            if (c < 0x20)
                return false;
        if (sep == std::wstring::npos)
            return true;
        start = sep + 1;
    }
}

// The archive's bytes as a stream for minizip's file functions.
struct MemoryZip::Source {
    const unsigned char* data = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T position = 0;

    static voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode)
    {
        if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
            return nullptr;
        auto* source = static_cast<Source*>(opaque);
        source->position = 0;
        return source;
    }
    static uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size)
    {
        auto* source = static_cast<Source*>(stream);
        const ZPOS64_T left = source->size - source->position;
        const uLong n = left < size ? static_cast<uLong>(left) : size;
        std::memcpy(buffer, source->data + source->position, n);
        source->position += n;
        return n;
    }
    static uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }
    static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<Source*>(stream)->position; }
    static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
    {
        auto* source = static_cast<Source*>(stream);
        ZPOS64_T base = 0;
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = source->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = source->size;
            break;
        default:
            return -1;
        }
        // Offsets beyond the block are refused rather than read from.
        if (offset > source->size || base > source->size - offset)
            return -1;
        source->position = base + offset;
        return 0;
    }
    static int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }
    static int ZCALLBACK Error(voidpf, voidpf) { return 0; }
};

struct MemoryZip::Item {
    unz64_file_pos position{};
    std::string name;
    uLong flag = 0;
    uLong method = 0;
    ZPOS64_T size = 0;
};

void MemoryZip::ArchiveCloser::operator()(void* zip) const noexcept { unzClose(zip); }

MemoryZip::MemoryZip() = default;

MemoryZip::~MemoryZip() { Close(); }

size_t MemoryZip::Count() const { return m_items.size(); }

bool MemoryZip::Open(const void* data, size_t size)
{
    Close();
    if (!data || size == 0)
        return false;
    m_source = std::make_unique<Source>();
    m_source->data = static_cast<const unsigned char*>(data);
    m_source->size = size;

    zlib_filefunc64_def functions{};
    functions.zopen64_file = &Source::Open;
    functions.zread_file = &Source::Read;
    functions.zwrite_file = &Source::Write;
    functions.ztell64_file = &Source::Tell;
    functions.zseek64_file = &Source::Seek;
    functions.zclose_file = &Source::CloseStream;
    functions.zerror_file = &Source::Error;
    functions.opaque = m_source.get();
    m_zip.reset(unzOpen2_64("memory", &functions));
    if (!m_zip) {
        m_source.reset();
        return false;
    }
    const unzFile zip = m_zip.get();
    // One walk over the central directory: names and places of every item.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        Item item;
        if (unzGetFilePos64(zip, &item.position) != UNZ_OK)
            break;
        // A name longer than the buffer is kept cut, and then no longer matches anything.
        item.name.assign(name, info.size_filename < sizeof(name) - 1 ? info.size_filename : sizeof(name) - 1);
        item.flag = info.flag;
        item.method = info.compression_method;
        item.size = info.uncompressed_size;
        m_items.push_back(std::move(item));
    }
    return true;
}

void MemoryZip::Close()
{
    m_zip.reset();
    m_items.clear();
    m_source.reset();
}

std::wstring MemoryZip::Name(size_t index) const
{
    if (index >= m_items.size())
        return {};
    const Item& item = m_items[index];
    return fw::WideText(item.name, (item.flag & kUtf8NameFlag) ? CP_UTF8 : CP_OEMCP);
}

unsigned long MemoryZip::Method(size_t index) const
{
    return index < m_items.size() ? m_items[index].method : 0;
}

bool MemoryZip::Extract(size_t index, const std::wstring& targetName)
{
    if (!m_zip || index >= m_items.size() || !IsSafeArchiveName(targetName) || m_folder.empty())
        return false;
    Item& item = m_items[index];
    const unzFile zip = m_zip.get();
    // The archive carries no encrypted items; one marked so would be read as
    // plain data without its password.
    if ((item.flag & kEncryptedFlag) || (item.method != kStored && item.method != kDeflated) ||
        item.size > kMaxItemSize || unzGoToFilePos64(zip, &item.position) != UNZ_OK)
        return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    // The whole item in memory first: a damaged item is found before any file is touched.
    std::vector<unsigned char> bytes(static_cast<size_t>(item.size));
    bool ok = true;
    size_t got = 0;
    for (;;) {
        unsigned char spill[1];
        unsigned char* into = got < bytes.size() ? bytes.data() + got : spill;
        const unsigned want = got < bytes.size()
                                  ? static_cast<unsigned>(std::min<size_t>(bytes.size() - got, 1u << 20))
                                  : 1u;
        const int n = unzReadCurrentFile(zip, into, want);
        if (n < 0 || (n > 0 && got >= bytes.size())) {
            ok = false; // broken data, or more bytes than the directory announced
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    // Closing checks the CRC once the whole item was read.
    if (unzCloseCurrentFile(zip) != UNZ_OK || got != bytes.size())
        ok = false;
    if (!ok)
        return false;

    std::wstring relative = targetName;
    for (wchar_t& c : relative)
        if (c == L'/')
            c = L'\\';
    if (!CreateFoldersFor(m_folder, relative))
        return false;
    const std::wstring path = m_folder + L"\\" + relative;
    fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    const bool whole = bytes.empty() || (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                                     &written, nullptr) &&
                                         written == bytes.size());
    file.reset();
    if (!whole)
        ::DeleteFileW(path.c_str());
    return whole;
}

} // namespace install
