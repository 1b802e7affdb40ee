#pragma once
// Registers the fonts compiled into the program and makes PT Sans the default.
namespace vm::ui {
// Returns false when a font could not be registered (the text then falls back).
bool loadFonts();
}
