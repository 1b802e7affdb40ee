// Reading pasted text from the command line: one entry into a draft, a paste into
// entries, a text into its links against the Library.
#include "cli/cli.h"
#include "engine/boot.h"
#include "engine/data/builtin.h"
#include "core/library_build.h"
#include "core/storage.h"
#include "engine/import/readers.h"
#include "engine/links.h"

#include <iostream>

namespace vm::cli {
namespace {

// Pasted text may hold invalid UTF-8, which is replaced, not thrown on.
std::string out(const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); }

// The kind is looked up before the input is read, so an unknown one is refused without waiting for
// stdin. No stores are opened: the draft comes from the text alone.
int parse(Context& ctx) {
    if (ctx.args.size() != 2) return usageError(ctx, "parse KIND FILE|-");
    TextReader reader = textReaderFor(ctx.args[0]);
    if (!reader)
        return reject(ctx, "Неизвестный вид записи: " + ctx.args[0] +
                               " (spell, item, creature, feat, invocation, condition, race, class, background)");
    ctx.out << out(reader(readInput(ctx.args[1]))) << "\n";
    return 0;
}

// Each entry found in the paste becomes one element of the printed array; the kinds are not asked
// for and no Library is built.
int split(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "split FILE|-");
    Json list = Json::array();
    for (auto& entry : splitImportText(readInput(ctx.args[0]))) list.push_back(std::move(entry));
    ctx.out << out(list) << "\n";
    return 0;
}

// The link index is built from the built-in data and the stored templates together, so the same
// text can give other links with another data folder. The segments are printed in the order
// linkText returns them.
int links(Context& ctx) {
    if (ctx.args.size() != 1) return usageError(ctx, "[--data-dir DIR] links FILE|-");
    std::string text = readInput(ctx.args[0]);
    auto kv = openForReading(ctx);
    Storage storage(*kv);
    LibraryPtr lib = buildLibrary(builtinIndex(), storage);
    LinkIndex index = buildLinkIndex(*lib);
    Json list = Json::array();
    for (const auto& s : linkText(text, index)) list.push_back(segmentToJson(s));
    ctx.out << out(list) << "\n";
    return 0;
}

Registrar r1("parse", "parse KIND FILE|-", parse);
Registrar r2("split", "split FILE|-", split);
Registrar r3("links", "[--data-dir DIR] links FILE|-", links);

}  // namespace
}  // namespace vm::cli
