// The application object: start-up in every mode, the mode decision, and GDI+'s
// lifetime for the whole process.
#pragma once

#include "framework/Application.h"

#include <cstdint>
#include <string>

class CLander_KtApp : public fw::Application {
public:
    CLander_KtApp() = default;
    ~CLander_KtApp() override = default;

    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::uintptr_t m_gdiplusToken = 0;
};
