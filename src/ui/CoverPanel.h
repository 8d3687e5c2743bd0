// The cover panel: a translucent dark panel with a four-frame spinner and the
// cache notice, laid over the launcher frame while the cache is cleaned. The
// frame positions it, runs TIMER_SPINNER on it, shows and hides it.
#pragma once

#include "framework/Dialog.h"
#include "framework/Dpi.h"
#include "ui/ScaledImage.h"

#include <array>

namespace ui {

constexpr UINT_PTR TIMER_SPINNER = 5000;

class CoverPanel : public fw::Dialog {
public:
    CoverPanel();

    // The spinner frame painted now: 0 to 3 for PNG 276 to 279.
    int CurrentFrameIndex() const { return m_currentFrame; }

    // The scale of the window it covers (its owner sets it; WM_DPICHANGED too):
    // spinner and notice are drawn at it.
    void SetScale(fw::Scale scale);
    fw::Scale Scale() const { return m_scale; }

protected:
    bool OnInitDialog() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_TIMER TIMER_SPINNER: the next spinner frame.
    void OnTimer(UINT_PTR id);
    // WM_PAINT: tint, spinner and notice, composed off-screen.
    void OnPaint();
    // WM_DPICHANGED: the new scale and the suggested place.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    RECT SpinnerRect() const;

    ScaledImage m_tint;
    std::array<ScaledImage, 4> m_spinner;
    fw::Scale m_scale;
    int m_currentFrame = 0;
    int m_nextFrame = 1;
};

} // namespace ui
