// A ZIP archive read straight from memory (a resource of the executable) with
// minizip: its items' names and compression, and extraction of one item into a
// folder. Nothing is written to disk but the extracted files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace install {

// True for a stored item name that stays below the extraction folder: relative,
// no drive or stream colon, no "." or ".." part, no empty part, no part that
// names a device (CON, NUL, COM1, ...), not a folder entry.
bool IsSafeArchiveName(const std::wstring& name);

class MemoryZip {
public:
    MemoryZip();
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;
    ~MemoryZip();

    // Opens the archive in `data` (which must outlive this object). False when it
    // is not a readable archive; the object then holds no items.
    bool Open(const void* data, size_t size);
    void Close();

    // Later extractions write below this folder.
    void SetExtractFolder(const std::wstring& folder) { m_folder = folder; }

    size_t Count() const;
    // The item's stored name as wide text (UTF-8 when the archive says so, else the OEM code page).
    std::wstring Name(size_t index) const;
    // The item's compression method as the archive states it (0 stored, 8 deflated).
    unsigned long Method(size_t index) const;

    // Writes the item's bytes to "<extract folder>\<targetName>", replacing a file
    // there and creating the folders on the way. Only a whole item, stored or
    // deflated, whose checksum matches is written; an item of any other method, an
    // unsafe name, a damaged item or a failed write leaves no file behind. True
    // when the file was written.
    bool Extract(size_t index, const std::wstring& targetName);

private:
    struct Item;
    struct Source;
    // Closes an open archive handle of the ZIP library.
    struct ArchiveCloser {
        void operator()(void* zip) const noexcept;
    };
    std::unique_ptr<void, ArchiveCloser> m_zip;
    std::unique_ptr<Source> m_source;
    std::vector<Item> m_items;
    std::wstring m_folder;
};

} // namespace install
