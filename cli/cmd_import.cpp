// Import from outside text on the command line: the text recognised on a screenshot,
// and the entries that the bulk import would list for a set of files.
#include "cli/cli.h"
#include "core/storage.h"
#include "engine/data/builtin.h"
#include "engine/import/bulk.h"
#include "ocr/ocr.h"

#include <iostream>

namespace vm::cli {
namespace {

int ocr(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "ocr IMAGE");
    OcrRequest request;
    request.image = ctx.args[0];
    const OcrResult r = recognizeScreenshot(request);
    // The recogniser's own message is preferred; the general one stands in when it failed without
    // giving a text.
    if (!r.ok()) return reject(ctx, r.error.empty() ? "Не удалось распознать скрин" : r.error);
    ctx.out << r.text << "\n";
    return 0;
}

// Lists the cards and what was skipped without storing anything: the data folder is opened for
// reading only, to build the Library that the parser is given.
int bulk(Context& ctx) {
    const char* usage = "[--data-dir DIR] bulk KIND FILE...";
    if (ctx.args.size() < 2) return usageError(ctx, usage);
    auto kind = kindFromKey(ctx.args[0]);
    if (!kind) kind = kindFromPlural(ctx.args[0]);
    if (!kind) return reject(ctx, "Неизвестный вид записей: " + ctx.args[0]);
    std::vector<std::string> texts;
    // Each file is read and turned into text before the stores are opened, so an unreadable file
    // stops the command early. The texts are joined in the order of the arguments.
    for (std::size_t i = 1; i < ctx.args.size(); ++i) texts.push_back(bulkFileText(ctx.args[i], readInput(ctx.args[i])));
    auto kv = openForReading(ctx);
    Storage storage(*kv);
    LibraryPtr lib = buildLibrary(builtinIndex(), storage);
    const BulkResult result = bulkParse(*kind, bulkJoinTexts(texts), *lib);
    Json cards = Json::array();
    for (const auto& card : result.cards) cards.push_back(bulkCardJson(*kind, card));
    const Json out{{"cards", std::move(cards)}, {"skipped", result.skipped}};
    // Text from outside files may hold invalid UTF-8; it is replaced here, where a plain dump
    // would throw.
    ctx.out << out.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    return 0;
}

Registrar r1("ocr", "ocr IMAGE", ocr);
Registrar r2("bulk", "[--data-dir DIR] bulk KIND FILE...", bulk);

}  // namespace
}  // namespace vm::cli
