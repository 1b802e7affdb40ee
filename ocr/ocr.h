#pragma once
// Offline recognition of a screenshot of a rule page, through the Tesseract engine
// (LSTM only, Russian first, then English). Each call makes its own recogniser and
// deletes it before returning, so its memory is given back after every image.
// Safe to call from a worker thread; one call recognises one image.
#include <atomic>
#include <functional>
#include <string>

namespace vm {

struct OcrRequest {
    std::string image;                  // path of the image file (PNG, JPEG, TIFF, BMP, WebP, GIF)
    std::string languages = "rus+eng";
    std::string dataPath;               // folder of *.traineddata; empty: TESSDATA_PREFIX or the system's
    std::function<void(int)> progress;  // recognition percentage, 0 to 100, from the recognising thread
    const std::atomic<bool>* cancel = nullptr;  // set to stop the recognition early
};

struct OcrResult {
    std::string text;       // the cleaned text (cleanOcrText)
    std::string error;      // a Russian message when recognition failed
    bool cancelled = false; // stopped by the caller; no text, no error
    bool ok() const { return error.empty() && !cancelled; }
};

// Images larger than these are refused before they are decoded.
inline constexpr long long kOcrMaxFileBytes = 50LL * 1024 * 1024;
inline constexpr long long kOcrMaxPixels = 40LL * 1000 * 1000;

OcrResult recognizeScreenshot(const OcrRequest& request);

// The folder the engine reads its trained data from when none is given.
std::string defaultTessdataPath();

}  // namespace vm
