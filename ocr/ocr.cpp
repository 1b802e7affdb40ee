#include "ocr/ocr.h"

#include "engine/import/page_text.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

namespace vm {

namespace {

namespace fs = std::filesystem;

// Runs the recogniser's OpenMP loops on the calling thread alone. Its loops ask for a
// fixed team of threads, and on one page those threads mostly spin against each
// other: on two cores a page took about nine times longer than on one thread. No
// active parallel level means a team of one; the setting belongs to this thread
// only. The OpenMP runtime comes in as the recogniser's dependency (Debian builds it
// with OpenMP), so the call is looked up, not linked; without it nothing changes.
void recogniseOnThisThreadOnly() {
    using SetLevels = void (*)(int);
    if (auto set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
}

// The monitor Tesseract calls while recognising; it carries the request so the
// callbacks can report progress and ask whether to stop.
struct Monitor : tesseract::ETEXT_DESC {
    const OcrRequest* request = nullptr;
    int reported = -1;
};

bool onProgress(tesseract::ETEXT_DESC* desc, int, int, int, int) {
    auto* m = static_cast<Monitor*>(desc);
    const int p = std::clamp<int>(m->progress, 0, 100);
    if (p != m->reported && m->request->progress) {
        m->reported = p;
        m->request->progress(p);
    }
    return true;
}

bool onCancel(void* self, int) {
    const auto* m = static_cast<const Monitor*>(self);
    return m->request->cancel && m->request->cancel->load();
}

std::vector<std::string> languagesOf(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream ss(list);
    for (std::string lang; std::getline(ss, lang, '+');)
        if (!lang.empty()) out.push_back(lang);
    return out;
}

std::string packageOf(const std::string& lang) { return "tesseract-ocr-" + lang; }

struct PixDeleter {
    void operator()(Pix* p) const { pixDestroy(&p); }
};

OcrResult failure(std::string message) {
    OcrResult r;
    r.error = std::move(message);
    return r;
}

}  // namespace

std::string defaultTessdataPath() {
    if (const char* env = std::getenv("TESSDATA_PREFIX"); env && *env) return env;
    for (const char* dir : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                            "/usr/share/tessdata"}) {
        std::error_code ec;
        if (fs::is_directory(dir, ec)) return dir;
    }
    return "/usr/share/tesseract-ocr/5/tessdata";
}

namespace {

OcrResult recognizeOnce(const OcrRequest& request) {
    setMsgSeverity(L_SEVERITY_NONE);  // the library's own English complaints go nowhere
    std::error_code ec;
    const fs::path image(request.image);
    if (!fs::is_regular_file(image, ec)) return failure("Файл картинки не найден: " + request.image);
    const auto bytes = fs::file_size(image, ec);
    if (ec) return failure("Не удалось прочитать файл картинки.");
    if (static_cast<long long>(bytes) > kOcrMaxFileBytes)
        return failure("Картинка слишком большая (больше 50 МБ) — уменьшите её или снимите часть страницы.");

    // The size is read from the header, before anything is decoded.
    l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
    if (pixReadHeader(request.image.c_str(), &format, &w, &h, &bps, &spp, &cmap) != 0 || w <= 0 || h <= 0)
        return failure("Это не картинка или её формат не поддерживается (нужен PNG, JPEG, TIFF, BMP, WebP или GIF).");
    if (static_cast<long long>(w) * h > kOcrMaxPixels)
        return failure("Картинка слишком большая (больше 40 мегапикселей) — уменьшите её или снимите часть страницы.");

    const std::string dataPath = request.dataPath.empty() ? defaultTessdataPath() : request.dataPath;
    const auto languages = languagesOf(request.languages);
    if (languages.empty()) return failure("Не указан язык распознавания.");
    for (const auto& lang : languages) {
        if (!fs::is_regular_file(fs::path(dataPath) / (lang + ".traineddata"), ec))
            return failure("Нет данных распознавания для языка «" + lang + "» (" + lang + ".traineddata в " + dataPath +
                           "). Установите пакет " + packageOf(lang) + ".");
    }

    std::unique_ptr<Pix, PixDeleter> pix(pixRead(request.image.c_str()));
    if (!pix) return failure("Не удалось прочитать картинку — файл повреждён?");

    recogniseOnThisThreadOnly();
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataPath.c_str(), request.languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
        return failure("Не удалось запустить распознавание: данные языков в " + dataPath + " не читаются.");
    api->SetVariable("debug_file", "/dev/null");
    api->SetImage(pix.get());

    Monitor monitor;
    monitor.request = &request;
    monitor.progress_callback2 = &onProgress;
    monitor.cancel = &onCancel;
    monitor.cancel_this = &monitor;
    const int status = api->Recognize(&monitor);
    if (request.cancel && request.cancel->load()) {
        OcrResult r;
        r.cancelled = true;
        return r;
    }
    if (status != 0) return failure("Не удалось распознать скрин");

    std::unique_ptr<char[]> raw(api->GetUTF8Text());
    api->End();
    api.reset();
    if (request.progress && monitor.reported != 100) request.progress(100);
    OcrResult r;
    r.text = cleanOcrText(raw ? raw.get() : "");
    return r;
}

}  // namespace

OcrResult recognizeScreenshot(const OcrRequest& request) {
#if defined(__GLIBC__)
    // A fixed threshold: the recogniser's large blocks (network weights, image
    // buffers) always come from their own mappings and go back whole when freed.
    // Left dynamic, glibc raises the threshold after the first image and later
    // images build the same blocks in the heap, where they fragment it.
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 0;
    (void)fixed;
#endif
    OcrResult r = recognizeOnce(request);
#if defined(__GLIBC__)
    // The recogniser and the image are gone; their many small blocks go back to the
    // system, so the next image starts from the same footprint, not a fragmented heap.
    malloc_trim(0);
#endif
    return r;
}

}  // namespace vm
