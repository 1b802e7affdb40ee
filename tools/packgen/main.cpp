// velmora-packgen: builds the built-in content pack from the SRD data set and the
// Russian text tables.
//
//   velmora-packgen [--partial] SRD_DATA_DIR RU_DIR OUT_FILE
//
// Every problem is printed. Without --partial the pack is written only when there is
// none; with --partial the records that are complete are written anyway (for trying
// the pack while the tables are unfinished) and the exit status is still 1.
#include "packgen.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    bool partial = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--partial") partial = true;
        else args.push_back(a);
    }
    if (args.size() != 3) {
        std::cerr << "usage: velmora-packgen [--partial] SRD_DATA_DIR RU_DIR OUT_FILE\n";
        return 2;
    }

    packgen::Diagnostics diag;
    packgen::Json pack;
    try {
        packgen::SrdData srd = packgen::loadSrd(args[0]);
        packgen::RuTables ru = packgen::loadRu(args[1], diag);
        pack = packgen::buildPack(srd, ru, diag);
    } catch (const std::exception& e) {
        std::cerr << "ошибка: " << e.what() << "\n";
        return 1;
    }

    for (const auto& n : diag.notes) std::cerr << "заметка: " << n << "\n";
    for (const auto& e : diag.errors) std::cerr << "ошибка: " << e << "\n";

    const auto& t = pack["templates"];
    std::cerr << "записей готово: заклинаний " << t["spells"].size() << ", существ " << t["creatures"].size()
              << ", предметов " << t["items"].size() << "\n";
    for (const auto& [table, n] : diag.missingByTable) std::cerr << "не хватает текстов в " << table << ": " << n << "\n";
    std::cerr << "ошибок " << diag.errors.size() << ", заметок " << diag.notes.size() << "\n";

    if (!diag.errors.empty() && !partial) {
        std::cerr << "пак не записан: есть ошибки\n";
        return 1;
    }
    std::ofstream out(args[2], std::ios::binary | std::ios::trunc);
    out << pack.dump(2) << "\n";
    if (!out) {
        std::cerr << "ошибка: не удалось записать " << args[2] << "\n";
        return 1;
    }
    if (!diag.errors.empty()) {
        std::cerr << "записан НЕПОЛНЫЙ пак: " << args[2] << "\n";
        return 1;
    }
    std::cerr << "пак записан: " << args[2] << "\n";
    return 0;
}
