// The typed message handlers: each message's parameters reach the handler decoded,
// the result the system gets is the handler's answer, and a case that names the
// wrong message calls nothing.
#include "framework/MessageDispatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A window's handlers, recording what they were given.
struct Recorder {
    // The last handler call written out as text; it stays empty when no handler ran, which is how
    // the cases tell that nothing was called.
    std::string seen;

    // For SIZE_MAXIMIZED (2) and MAKELPARAM(1920, 1040) this records "size 2,1920,1040,", with the
    // width and height split out of the two halves of lParam.
    void OnSize(UINT state, SIZE client) { seen = "size " + Join(state, client.cx, client.cy); }
    void OnDpiChanged(UINT dpi, const RECT& suggested) { seen = "dpi " + Join(dpi, suggested.left, suggested.bottom); }
    // Writes into the structure lParam points at, so the test can check afterwards that the
    // system's copy was changed, not a local one.
    void OnMinMax(MINMAXINFO& limits)
    {
        limits.ptMinTrackSize = POINT{400, 300};
        seen = "minmax";
    }
    // Only the low word of the state is kept, and the other window is reduced to whether one was
    // given, because the made-up handle's value says nothing.
    void OnActivate(WPARAM state, HWND other)
    {
        seen = "activate " + Join(LOWORD(state), other != nullptr ? 1 : 0, 0);
    }
    void OnHotKey(int id) { seen = "hotkey " + std::to_string(id); }
    void OnPaint() { seen = "paint"; }
    // Its 42 must become the dispatch's result, unlike handlers that return void.
    LRESULT OnTimerAnswer(UINT_PTR id)
    {
        seen = "timer " + std::to_string(id);
        return 42;
    }
    // Takes only timer 7; any other id is turned down, so the message goes on to the default
    // handling.
    bool OnTimerOffer(UINT_PTR id)
    {
        seen = "offered " + std::to_string(id);
        return id == 7;
    }

    // The fold appends each value followed by a comma, so Join(144, 10, 620) gives "144,10,620,".
    template <class... T>
    static std::string Join(T... values)
    {
        std::string text;
        ((text += std::to_string(values) + ","), ...);
        return text;
    }
};

// A second object that a message can be routed to instead of the recorder; it counts its calls.
struct Part {
    int relayouts = 0;
    void Relayout() { ++relayouts; }
};

TEST(MessageDispatch, HandlersTakeTheMessagesArgumentsDecoded)
{
    RECT suggested{10, 20, 810, 620};
    MINMAXINFO limits{};
    // A made-up handle that is never used as a window; it is only compared with null.
    const HWND someWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    const struct {
        const char* name;
        // Each case builds its own dispatch because the message is a template argument and has to
        // be known at compile time.
        bool (*dispatch)(Recorder&, WPARAM, LPARAM, LRESULT&);
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
    } cases[] = {
        {"size: type and both halves of the client size", [](Recorder& r, WPARAM w, LPARAM l, LRESULT& res) {
             return fw::MessageDispatch(r, WM_SIZE, w, l, res).Answer<WM_SIZE>(&Recorder::OnSize);
         }, SIZE_MAXIMIZED, MAKELPARAM(1920, 1040), "size 2,1920,1040,"},
        {"DPI: the low word, the rectangle by reference", [](Recorder& r, WPARAM w, LPARAM l, LRESULT& res) {
             return fw::MessageDispatch(r, WM_DPICHANGED, w, l, res).Answer<WM_DPICHANGED>(&Recorder::OnDpiChanged);
         }, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested), "dpi 144,10,620,"},
        {"activation: the state whole and the other window", [](Recorder& r, WPARAM w, LPARAM l, LRESULT& res) {
             return fw::MessageDispatch(r, WM_ACTIVATE, w, l, res).Answer<WM_ACTIVATE>(&Recorder::OnActivate);
         }, MAKEWPARAM(WA_CLICKACTIVE, 0), reinterpret_cast<LPARAM>(someWindow), "activate 2,1,0,"},
        {"hot key: the id", [](Recorder& r, WPARAM w, LPARAM l, LRESULT& res) {
             return fw::MessageDispatch(r, WM_HOTKEY, w, l, res).Answer<WM_HOTKEY>(&Recorder::OnHotKey);
         }, 5, 0, "hotkey 5"},
        {"a handler that takes nothing", [](Recorder& r, WPARAM w, LPARAM l, LRESULT& res) {
             return fw::MessageDispatch(r, WM_PAINT, w, l, res).Answer<WM_PAINT>(&Recorder::OnPaint);
         }, 0, 0, "paint"},
        {"min-max: the handler writes into the system's structure", [](Recorder& r, WPARAM w, LPARAM l, LRESULT& res) {
             return fw::MessageDispatch(r, WM_GETMINMAXINFO, w, l, res).Answer<WM_GETMINMAXINFO>(&Recorder::OnMinMax);
         }, 0, reinterpret_cast<LPARAM>(&limits), "minmax"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        // Starting at -1 shows that a handler returning nothing still sets the result to 0.
        LRESULT result = -1;
        EXPECT_TRUE(c.dispatch(recorder, c.wParam, c.lParam, result));
        EXPECT_EQ(recorder.seen, c.expected);
        EXPECT_EQ(result, 0) << "a handler that returns nothing answers 0";
    }
    EXPECT_EQ(limits.ptMinTrackSize.x, 400);
    EXPECT_EQ(limits.ptMinTrackSize.y, 300);
}

TEST(MessageDispatch, TheResultIsTheAnswerAndSeeingLeavesItToTheDefault)
{
    const struct {
        const char* name;
        bool (*dispatch)(fw::MessageDispatch<Recorder>&);
        UINT message;
        bool handled;
        LRESULT result;  // -1: left as it was
        std::string seen;
    } cases[] = {
        {"a handler's own result", [](fw::MessageDispatch<Recorder>& on) {
             return on.Answer<WM_TIMER>(&Recorder::OnTimerAnswer);
         }, WM_TIMER, true, 42, "timer 7"},
        {"the answer given for a handler without one", [](fw::MessageDispatch<Recorder>& on) {
             return on.Answer<WM_PAINT>(&Recorder::OnPaint, TRUE);
         }, WM_PAINT, true, TRUE, "paint"},
        {"an answer without a handler", [](fw::MessageDispatch<Recorder>& on) { return on.Answer(TRUE); },
         WM_ERASEBKGND, true, TRUE, ""},
        {"seen: called, the result left alone", [](fw::MessageDispatch<Recorder>& on) {
             on.See<WM_TIMER>(&Recorder::OnTimerAnswer);
             return false;
         }, WM_TIMER, false, -1, "timer 7"},
        {"offered and taken", [](fw::MessageDispatch<Recorder>& on) {
             return on.Offer<WM_TIMER>(&Recorder::OnTimerOffer);
         }, WM_TIMER, true, 0, "offered 7"},
        {"a case naming another message calls nothing", [](fw::MessageDispatch<Recorder>& on) {
             // The dispatch carries WM_TIMER, so a case for WM_SIZE runs nothing, returns false
             // and leaves the result at -1.
             return on.Answer<WM_SIZE>(&Recorder::OnSize);
         }, WM_TIMER, false, -1, ""},
        {"nor does a See or an Offer of another message", [](fw::MessageDispatch<Recorder>& on) {
             // Neither call matches WM_TIMER, so neither handler runs and the Offer answers false.
             on.See<WM_HOTKEY>(&Recorder::OnHotKey);
             return on.Offer<WM_HOTKEY>(&Recorder::OnTimerOffer);
         }, WM_TIMER, false, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        LRESULT result = -1;
        // Every case is sent with wParam 7, which is the timer id the handlers record and the only
        // id OnTimerOffer takes.
        fw::MessageDispatch on(recorder, c.message, 7, 0, result);
        EXPECT_EQ(c.dispatch(on), c.handled);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(recorder.seen, c.seen);
    }
}

TEST(MessageDispatch, AnOfferTurnedDownGoesOnAndAPartCanAnswer)
{
    Recorder recorder;
    LRESULT result = -1;
    fw::MessageDispatch declined(recorder, WM_TIMER, 3, 0, result);
    // Timer 3 is offered but turned down, so the handler runs, the Offer answers false and the
    // result stays as it was.
    EXPECT_FALSE(declined.Offer<WM_TIMER>(&Recorder::OnTimerOffer));
    EXPECT_EQ(recorder.seen, "offered 3");
    EXPECT_EQ(result, -1) << "the default handling gives the result";

    Part part;
    fw::MessageDispatch sized(recorder, WM_SIZE, 0, 0, result);
    // A member of another object can handle the message; Answer calls it and sets the result to 0,
    // and the See after it calls it again, which makes two relayouts.
    EXPECT_TRUE(sized.Answer<WM_SIZE>(part, &Part::Relayout));
    sized.See<WM_SIZE>(part, &Part::Relayout);
    EXPECT_EQ(part.relayouts, 2);
    EXPECT_EQ(result, 0);
}

} // namespace
