// Dialogs built from the resource script's DIALOGEX templates, run modally with
// our own loop or created modeless.
#pragma once

#include "framework/Window.h"

#include <windows.h>

namespace fw {

class Dialog : public Window {
public:
    explicit Dialog(UINT templateId) : m_templateId(templateId) {}
    ~Dialog() override;

    // Runs the dialog modally: the owner's top-level window (or, without an owner,
    // the active window of this thread or the application's main window) is disabled while the loop runs and
    // enabled again before the dialog is destroyed. Returns the EndDialog result,
    // or -1 when the dialog could not be created or WM_QUIT ended the loop (the
    // quit is posted again for the outer loop).
    INT_PTR DoModal(HWND owner = nullptr);

    // Creates the dialog modeless as a window of `parent`; it is visible only when
    // its template says so. False when creation failed.
    bool Create(HWND parent);
    // The same with the template's window style changed first: `remove` bits
    // cleared, `add` bits set (a window whose kind is decided at run time).
    bool Create(HWND parent, DWORD remove, DWORD add);
    // Destroys a modeless dialog's window (no-op when there is none).
    void Destroy();

    // Ends a modal loop with `result`; the window goes when the loop has returned.
    void EndDialog(INT_PTR result);

    UINT TemplateId() const { return m_templateId; }
    HWND Item(int id) const { return ::GetDlgItem(Handle(), id); }

    bool TranslateTopLevel(MSG& msg) override;

protected:
    // WM_INITDIALOG, after the object is attached; true lets the system set the focus.
    virtual bool OnInitDialog() { return true; }
    // Enter (IDOK) and Escape / close (IDCANCEL). Windows that must not close on
    // these keys override them with empty bodies.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // WM_COMMAND that no control's object answered; true when handled.
    virtual bool OnCommand(UINT id, UINT code, HWND control);

    // Attaches `control` to the template's control `id` (subclassing it).
    bool BindControl(Window& control, int id);

    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateFromTemplate(HWND parent);
    HWND CreateFromChangedTemplate(HWND parent, DWORD remove, DWORD add);
    void CenterOverOwner();

    UINT m_templateId;
    bool m_modal = false;
    bool m_ended = false;
    INT_PTR m_result = 0;
};

} // namespace fw
