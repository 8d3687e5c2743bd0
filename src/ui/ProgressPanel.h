// The progress panel: a translucent dark panel in the cover panel's look that
// shows a download under way, with a notice, a bar, the percentage and the bytes
// received ("1.2 MB / 3.3 MB"; the bytes alone when the length is unknown), or,
// before a download, that the client is checking for an update (its notice alone). Its
// owner places it, shows it and tells it the progress; lying over a window, it
// takes the clicks that would otherwise reach it.
#pragma once

#include "framework/Dialog.h"
#include "framework/Dpi.h"

#include <string>

namespace ui {

// What the panel says for `received` bytes of `total` (total 0 or less: unknown).
struct ProgressTexts {
    int percent = -1;           // 0 to 100; -1 when the total is unknown
    std::wstring percentText;   // "45%"; empty when unknown
    std::wstring bytesText;     // "1.2 MB / 3.3 MB", or "1.2 MB"
};
ProgressTexts DescribeProgress(unsigned long long received, long long total);

class ProgressPanel : public fw::Dialog {
public:
    ProgressPanel();

    // Shows `received` of `total` bytes (total 0 or less: unknown); repaints only
    // when what it shows changes. The window's text holds the whole line, notice
    // first, for whoever reads the window rather than its pixels.
    void SetProgress(unsigned long long received, long long total);

    const ProgressTexts& Shown() const { return m_texts; }

    // The panel says the client is checking for an update, or (false, as a new
    // panel does) shows the download's progress.
    void SetChecking(bool checking);
    bool Checking() const { return m_checking; }

    // The scale of the window it lies over (its owner sets it; WM_DPICHANGED
    // too): the bar, the notice and the figures are drawn at it.
    void SetScale(fw::Scale scale);
    fw::Scale Scale() const { return m_scale; }

protected:
    bool OnInitDialog() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_PAINT: tint, notice, bar and figures, composed off-screen.
    void OnPaint();
    // WM_DPICHANGED: the new scale and the suggested place.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // The bar's rectangle in the client area, at the current scale.
    RECT BarRect() const;

    std::wstring m_notice;
    ProgressTexts m_texts;
    bool m_checking = false;
    fw::Scale m_scale;
};

} // namespace ui
