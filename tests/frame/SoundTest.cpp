// The game's sound without windows: how [Setting] soundoff reads, what the host is
// told as the player and the boss key act (the player's choice comes back exactly),
// and the host's side against a stand-in for its audio session that has no session
// at first, as on a machine without a playback device.
#include "frame/HostSound.h"
#include "frame/SoundSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SoundSetting, ReadsOneAndZeroAndOddValuesAsNumbers)
{
    const struct {
        const wchar_t* text;
        bool soundOff;
    } cases[] = {
        {L"1", true},   {L"0", false},  {L"", false},   {L"2", true},    {L"-1", true},
        {L" 1", true},  {L"01", true},  {L"1abc", true}, {L"abc1", false}, {L"yes", false},
        {L"true", false}, {L"0x1", false}, {L"99999999999999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::SoundOffFromSetting(c.text), c.soundOff) << "\"" << std::string(c.text, c.text + wcslen(c.text)) << "\"";
}

TEST(SoundSetting, WritesOneOrZero)
{
    EXPECT_STREQ(frame::SoundOffSettingText(true), L"1");
    EXPECT_STREQ(frame::SoundOffSettingText(false), L"0");
    EXPECT_TRUE(frame::SoundOffFromSetting(frame::SoundOffSettingText(true)));
    EXPECT_FALSE(frame::SoundOffFromSetting(frame::SoundOffSettingText(false)));
}

// What the player and the boss key do, one step at a time, and what follows.
enum class Act { Toggle, Hide, Show };
struct Step {
    Act act;
    bool hostSilent;
    bool playerSoundOff;
};
struct Sequence {
    const char* name;
    bool startSoundOff;
    std::vector<Step> steps;
};

TEST(SoundSwitch, BossKeySilencesWhileHiddenAndGivesBackThePlayersChoice)
{
    const Sequence sequences[] = {
        {"sound on: hidden silent, shown with sound", false,
         {{Act::Hide, true, false}, {Act::Show, false, false}}},
        {"sound off: stays off hidden and shown", true,
         {{Act::Hide, true, true}, {Act::Show, true, true}}},
        {"turned off while hidden: off when shown", false,
         {{Act::Hide, true, false}, {Act::Toggle, true, true}, {Act::Show, true, true}}},
        {"turned on while hidden: silent until shown", true,
         {{Act::Hide, true, true}, {Act::Toggle, true, false}, {Act::Show, false, false}}},
        {"toggled twice while hidden", false,
         {{Act::Hide, true, false}, {Act::Toggle, true, true}, {Act::Toggle, true, false},
          {Act::Show, false, false}}},
        {"the player's switch while shown", false,
         {{Act::Toggle, true, true}, {Act::Toggle, false, false}}},
        {"hidden twice, shown once", true,
         {{Act::Hide, true, true}, {Act::Hide, true, true}, {Act::Show, true, true}, {Act::Toggle, false, false}}},
    };
    for (const Sequence& s : sequences) {
        frame::SoundSwitch sound(s.startSoundOff);
        EXPECT_EQ(sound.HostSilent(), s.startSoundOff) << s.name;
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const Step& step = s.steps[i];
            switch (step.act) {
            case Act::Toggle:
                sound.Toggle();
                break;
            case Act::Hide:
                sound.FrameHidden(true);
                break;
            case Act::Show:
                sound.FrameHidden(false);
                break;
            }
            EXPECT_EQ(sound.HostSilent(), step.hostSilent) << s.name << ", step " << i;
            EXPECT_EQ(sound.PlayerSoundOff(), step.playerSoundOff) << s.name << ", step " << i;
        }
    }
}

// A stand-in for the host's audio session: answers each call with the next result
// of its list (the last one from then on) and records what it was asked.
struct SessionStandIn {
    std::vector<HRESULT> results;
    std::vector<bool> asked;
    frame::SessionMute Seam()
    {
        return [this](bool muted) {
            asked.push_back(muted);
            const size_t i = asked.size() - 1;
            return results[i < results.size() ? i : results.size() - 1];
        };
    }
};

constexpr HRESULT kNoDevice = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

TEST(HostSound, AppliesTheFramesWordAndKeepsTryingUntilASessionTakesIt)
{
    const struct {
        const char* name;
        std::vector<HRESULT> results;
        std::vector<bool> wants;  // the frame's words, in order
        int retries;              // tries after the last word
        bool pending;
        std::vector<bool> asked;
    } cases[] = {
        {"a session at once", {S_OK}, {true}, 3, false, {true}},
        {"no device, then one", {kNoDevice, kNoDevice, S_OK}, {true}, 5, false, {true, true, true}},
        {"no device ever", {kNoDevice}, {true}, 3, true, {true, true, true, true}},
        {"the audio service refuses", {E_ACCESSDENIED}, {false}, 1, true, {false, false}},
        {"a new word while waiting: the last one is tried",
         {kNoDevice, kNoDevice, S_OK}, {true, false}, 2, false, {true, false, false}},
        {"sound back is applied too (a session kept silent from before)", {S_OK}, {true, false}, 1, false,
         {true, false}},
    };
    for (const auto& c : cases) {
        SessionStandIn session{c.results, {}};
        frame::HostSound sound(session.Seam());
        for (bool muted : c.wants)
            sound.Want(muted);
        for (int i = 0; i < c.retries; ++i)
            sound.Retry();
        EXPECT_EQ(sound.Pending(), c.pending) << c.name;
        EXPECT_EQ(sound.Muted(), c.wants.back()) << c.name;
        EXPECT_EQ(session.asked, c.asked) << c.name;
    }
}

} // namespace
