// keywell-tableorder: prints a libime table as `libime_tabledict -d` does,
// with the words under each code in the order fcitx5 offers them when the
// code is typed. Under one code the table keeps its words in the order they
// were added; the input method ranks them by its language model (常见 before
// 觉 under ipmq), so the first word listed is not always the one a learner
// gets.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <libime/core/languagemodel.h>
#include <libime/core/userlanguagemodel.h>
#include <libime/table/tablebaseddictionary.h>
#include <libime/table/tablecontext.h>
#include <libime/table/tableoptions.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char usage[] = "Usage: keywell-tableorder TABLE CONF OUTPUT\n"
                     "  TABLE: a libime table (.main.dict); CONF: the fcitx5 input method file\n"
                     "  that uses it (its [Table] OrderPolicy, NoSortInputLength and the\n"
                     "  language of LangCode). Writes the table's text form to OUTPUT, the words\n"
                     "  under each code in the order typing the code offers them.\n";

int fail(const std::string& message)
{
    std::cerr << "keywell-tableorder: " << message << '\n';
    return 2;
}

std::string trimmed(const std::string& s)
{
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// The keys of an INI-style file, "Section/Key" -> value.
std::map<std::string, std::string> readConf(std::istream& in)
{
    std::map<std::string, std::string> keys;
    std::string section, line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        keys[section + '/' + trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
    }
    return keys;
}

libime::OrderPolicy orderPolicy(const std::string& name)
{
    if (name == "No") return libime::OrderPolicy::No;
    if (name == "Fast") return libime::OrderPolicy::Fast;
    return libime::OrderPolicy::Freq; // fcitx5's default
}

struct Line
{
    std::string code;
    std::string word;
};

int run(const char* tablePath, const char* confPath, const char* outputPath)
{
    std::ifstream confFile(confPath);
    if (!confFile) return fail(std::string(confPath) + ": cannot be read");
    auto conf = readConf(confFile);

    libime::TableBasedDictionary dict;
    dict.load(tablePath, libime::TableFormat::Binary);
    libime::TableOptions options;
    options.setOrderPolicy(orderPolicy(conf["Table/OrderPolicy"]));
    const std::string noSort = conf["Table/NoSortInputLength"];
    options.setNoSortInputLength(noSort.empty() ? 0 : std::stoi(noSort));
    // The candidates are read, never committed on their own. Only words of
    // the code typed: fcitx5 also offers longer codes that start with it,
    // but always behind these, and finding them costs minutes.
    options.setExactMatch(true);
    options.setAutoSelect(false);
    options.setLearning(false);
    const std::string language = conf["InputMethod/LangCode"];
    options.setLanguageCode(language);
    dict.setTableOptions(options);
    libime::UserLanguageModel model(
        libime::DefaultLanguageModelResolver::instance().languageModelFileForLanguage(language));

    std::stringstream text;
    dict.save(text, libime::TableFormat::Text);
    std::string header, line;
    std::vector<Line> lines;
    bool inData = false;
    while (std::getline(text, line)) {
        if (!inData) {
            header += line + '\n';
            inData = line == "[Data]";
            continue;
        }
        const auto blank = line.find(' ');
        if (blank == std::string::npos || blank == 0) continue;
        lines.push_back({line.substr(0, blank), line.substr(blank + 1)});
    }
    if (!inData) return fail(std::string(tablePath) + ": not a table");

    std::ofstream out(outputPath, std::ios::binary);
    out << header;
    // Lines of one code stand together, as the table saves them.
    for (std::size_t begin = 0; begin < lines.size();) {
        std::size_t end = begin + 1;
        while (end < lines.size() && lines[end].code == lines[begin].code)
            ++end;
        if (end - begin > 1) {
            libime::TableContext context(dict, model);
            context.type(lines[begin].code);
            std::map<std::string, std::size_t> offered;
            std::size_t place = 0;
            for (const auto& candidate : context.candidates())
                offered.emplace(candidate.toString(), place++);
            // A word the input method does not offer under this code stays
            // behind those it offers, in the table's order.
            std::stable_sort(lines.begin() + std::ptrdiff_t(begin),
                             lines.begin() + std::ptrdiff_t(end),
                             [&offered](const Line& a, const Line& b) {
                                 const auto x = offered.find(a.word);
                                 const auto y = offered.find(b.word);
                                 return (x == offered.end() ? SIZE_MAX : x->second) <
                                        (y == offered.end() ? SIZE_MAX : y->second);
                             });
        }
        for (std::size_t i = begin; i < end; ++i)
            out << lines[i].code << ' ' << lines[i].word << '\n';
        begin = end;
    }
    out.flush();
    if (!out) return fail(std::string(outputPath) + ": cannot be written");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        return run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
