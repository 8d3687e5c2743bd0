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
    // A message is text: whatever follows a NUL in it is not part of the line.
    message = message.substr(0, message.find(L'\0'));
    // The message is added whole after the formatted part: a formatter has a
    // limit, and a line must not be lost for being long.
    return fw::FormatText(L"%2d-%2d-%2d %2d:%2d:%2d : \t%ls\t", year, month, day, hour, minute, second,
                          logtext::kModuleTag) +
           std::wstring(message);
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
    try {
        file.SeekToEnd();
        file.Write(line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)));
    } catch (const fw::FileError&) {
        return -1;
    }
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
