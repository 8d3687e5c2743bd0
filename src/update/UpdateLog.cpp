#include "update/UpdateLog.h"

#include "client/Places.h"
#include "framework/File.h"
#include "framework/Strings.h"
#include "update/LogTexts.h"

namespace update {

std::wstring FormatUpdateLogLine(const std::tm* when, std::wstring_view message)
{
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (when) {
        year = when->tm_year + 1900;
        month = when->tm_mon + 1;
        day = when->tm_mday;
        hour = when->tm_hour;
        minute = when->tm_min;
        second = when->tm_sec;
    }
    // The message is added whole after the formatted part: a formatter has a
    // limit, and a line must not be lost for being long.
    return fw::FormatText(L"%2d-%2d-%2d %2d:%2d:%2d : \t%ls\t", year, month, day, hour, minute, second,
                          logtext::kModuleTag) +
           LoggedText(message);
}

std::wstring LoggedText(std::wstring_view message)
{
    // A message is text: whatever follows a NUL in it is not part of the line.
    message = message.substr(0, message.find(L'\0'));
    std::wstring text;
    text.reserve(message.size());
    for (const wchar_t c : message) {
        if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) {
            text.push_back(c);
            continue;
        }
        // Control characters from a server's answer or an error text would
        // forge or break lines: they are written as escapes a reader can see.
        switch (c) {
        case L'\r': text += L"\\r"; break;
        case L'\n': text += L"\\n"; break;
        case L'\t': text += L"\\t"; break;
        default: text += fw::FormatText(L"\\x%02X", static_cast<unsigned>(c)); break;
        }
    }
    return text;
}

int AppendUpdateLogLine(const std::wstring& logPath, std::wstring_view message)
{
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    const bool converted = _localtime64_s(&local, &now) == 0;
    const std::wstring line = FormatUpdateLogLine(converted ? &local : nullptr, message) + L"\r\n";

    fw::File file;
    // The second open creates a missing log but never empties one that the first
    // open only missed because someone else had it open at that moment.
    if (!file.OpenReadWrite(logPath, fw::File::Open::Existing) &&
        !file.OpenReadWrite(logPath, fw::File::Open::Always))
        return -1;
    if (!file.SeekToEnd() ||
        file.Write(line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t))) != ERROR_SUCCESS)
        return -1;
    return 0;
}

int WriteUpdateLog(std::wstring_view message)
{
    const std::wstring path = client::UpdateLogPath();
    if (path.empty())
        return -1;
    return AppendUpdateLogLine(path, message);
}

} // namespace update
