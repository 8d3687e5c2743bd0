/*
 * Converts the soundoff setting between its stored text and a bool.
 */
#include "frame/SoundSwitch.h"

#include <cwchar>

namespace frame {

bool SoundOffFromSetting(const std::wstring& text)
{
    return std::wcstol(text.c_str(), nullptr, 10) != 0;
}

const wchar_t* SoundOffSettingText(bool soundOff) { return soundOff ? L"1" : L"0"; }

} // namespace frame
