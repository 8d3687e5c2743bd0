// The skinned question box: caption, message, OK, Cancel and a close cross.
// Callers take IDOK as yes and anything else as no.
#pragma once

#include "framework/Dialog.h"
#include "ui/PngResource.h"
#include "ui/TouchButton.h"

#include <memory>
#include <string>

namespace ui {

class CCustomMessageBox : public fw::Dialog {
public:
    CCustomMessageBox();

    // Caption and message; call before DoModal.
    void SetText(const std::wstring& title, const std::wstring& message);

protected:
    bool OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_ERASEBKGND: the whole face, composed off-screen.
    void PaintFace(HDC dc);

    CTouchButton m_btnOK;
    CTouchButton m_btnCancel;
    CTouchButton m_btnClose;
    std::unique_ptr<PngImage> m_pBackground;
    std::wstring m_strTitle = L"温馨提示";
    std::wstring m_strMessage;
};

} // namespace ui
