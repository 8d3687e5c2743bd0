// The skinned question box: caption, message, OK, Cancel and a close cross.
// Callers take IDOK as yes and anything else as no.
#pragma once

#include "framework/Dialog.h"
#include "framework/Dpi.h"
#include "ui/ImageButton.h"
#include "ui/ScaledImage.h"

#include <string>

namespace ui {

class QuestionBox : public fw::Dialog {
public:
    QuestionBox();

    // Caption and message; call before DoModal.
    void SetText(const std::wstring& title, const std::wstring& message);
    // A notice rather than a question: OK alone, in the middle; call before DoModal.
    void SetOkOnly() { m_okOnly = true; }

    // The scale the box is drawn at: its window's when it opens, then that of
    // every WM_DPICHANGED.
    fw::Scale Scale() const { return m_scale; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_ERASEBKGND: the whole face, composed off-screen.
    void PaintFace(HDC dc);
    // The box's size, its buttons' places and faces at the current scale.
    void Layout();
    // WM_DPICHANGED: the new scale, at the place the system suggests.
    void OnDpiChanged(UINT dpi, const RECT& suggested);

    ImageButton m_okButton;
    ImageButton m_cancelButton;
    ImageButton m_closeButton;
    ScaledImage m_background;
    fw::Scale m_scale;
    std::wstring m_title;  // the string table's default title unless SetText gives one
    std::wstring m_message;
    bool m_okOnly = false;
};

// Asks the skinned yes/no question over `owner` (null: over the work area);
// true only for OK.
bool AskYesNo(HWND owner, const std::wstring& caption, const std::wstring& message);

// Tells the player something over `owner` (null: over the work area), with OK
// alone to close it.
void Tell(HWND owner, const std::wstring& caption, const std::wstring& message);

} // namespace ui
