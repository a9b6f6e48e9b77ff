// The top folders of src/ are layers: each includes only folders below it, so the includes
// between them form no loop, and no folder includes app/, which composes the program from
// all of them. A loop lets every folder of it reach every other, and the core could no
// longer be built or understood a piece at a time.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder that composes the program: it may include every other, none may include it.
const std::string kComposingFolder = "app";

struct SourceFile {
    std::string path; // relative to the source root, "src/viewer/ui/Viewer.cpp"
    std::string text;
};

struct Include {
    std::string file;   // with the line: "src/viewer/ui/Viewer.cpp:3"
    std::string target; // as written: "form/ui/DataForm.h"
};

// The top folder of a file under src/ ("" for a file directly in src/, such as main.cpp).
std::string TopFolder(const std::string& path) {
    const std::string prefix = "src/";
    if (path.compare(0, prefix.size(), prefix) != 0) return {};
    const std::string rest = path.substr(prefix.size());
    const size_t slash = rest.find('/');
    return slash == std::string::npos ? std::string() : rest.substr(0, slash);
}

// The quoted includes of a text with their line numbers.
std::vector<std::pair<int, std::string>> QuotedIncludes(const std::string& text) {
    std::vector<std::pair<int, std::string>> out;
    size_t start = 0;
    for (int line = 1; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(start, end - start);
        start = end + 1;
        size_t i = l.find_first_not_of(" \t");
        if (i == std::string::npos || l[i] != '#') continue;
        i = l.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || l.compare(i, 7, "include") != 0) continue;
        const size_t open = l.find('"', i + 7);
        if (open == std::string::npos) continue;
        const size_t close = l.find('"', open + 1);
        if (close == std::string::npos) continue;
        out.emplace_back(line, l.substr(open + 1, close - open - 1));
    }
    return out;
}

// What is wrong with the includes between the top folders, one line per include at fault.
// `folders` are the top folders of src/; an include names one when its path starts with it.
std::vector<std::string> LayerFaults(const std::vector<SourceFile>& files,
                                     const std::set<std::string>& folders) {
    std::map<std::string, std::map<std::string, std::vector<Include>>> edges;
    std::vector<std::string> faults;
    for (const SourceFile& f : files) {
        const std::string from = TopFolder(f.path);
        if (from.empty()) continue; // the program's entry point stands above every folder
        for (const auto& [line, target] : QuotedIncludes(f.text)) {
            const size_t slash = target.find('/');
            if (slash == std::string::npos) continue;
            const std::string to = target.substr(0, slash);
            if (to == from || !folders.count(to)) continue;
            const Include inc{f.path + ":" + std::to_string(line), target};
            edges[from][to].push_back(inc);
            if (to == kComposingFolder)
                faults.push_back(inc.file + " includes \"" + target + "\": " + kComposingFolder +
                                 "/ composes the program, no folder includes it");
        }
    }

    // Folders in one loop: those that reach each other (Tarjan's strongly connected parts).
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::map<std::string, int> part;
    int counter = 0, parts = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        for (const auto& [w, incs] : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] == index[v]) {
            std::string w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                part[w] = parts;
            } while (w != v);
            ++parts;
        }
    };
    for (const std::string& f : folders)
        if (!index.count(f)) visit(f);

    // Each loop is told by its shortest round, one include for each step of it: the
    // include to drop is among them.
    for (int p = 0; p < parts; ++p) {
        std::vector<std::string> round;
        for (const std::string& start : folders) {
            if (part[start] != p) continue;
            // Breadth first from `start` within the loop, back to `start`.
            std::map<std::string, std::string> cameFrom;
            std::vector<std::string> queue = {start};
            bool closed = false;
            std::string last;
            for (size_t q = 0; q < queue.size() && !closed; ++q)
                for (const auto& [w, incs] : edges[queue[q]]) {
                    if (part[w] != p) continue;
                    if (w == start) {
                        closed = true;
                        last = queue[q];
                        break;
                    }
                    if (!cameFrom.count(w)) {
                        cameFrom[w] = queue[q];
                        queue.push_back(w);
                    }
                }
            if (!closed) continue;
            std::vector<std::string> path = {start};
            for (std::string v = last; v != start; v = cameFrom[v])
                path.insert(path.begin() + 1, v);
            if (round.empty() || path.size() < round.size()) round = path;
        }
        if (round.empty()) continue;
        std::string told;
        for (const std::string& f : round)
            told += f + "/ -> ";
        told += round.front() + "/";
        for (size_t i = 0; i < round.size(); ++i) {
            const std::string& from = round[i];
            const std::string& to = round[(i + 1) % round.size()];
            const std::vector<Include>& incs = edges[from][to];
            const Include& first =
                *std::min_element(incs.begin(), incs.end(), [](const Include& x, const Include& y) {
                    return std::tie(x.file, x.target) < std::tie(y.file, y.target);
                });
            faults.push_back(first.file + " includes \"" + first.target + "\" (" +
                             std::to_string(incs.size()) + " include(s) from " + from + "/ to " + to +
                             "/): loop " + told);
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

TEST(IncludeLayers, FaultsNameTheFileAndTheInclude) {
    const std::set<std::string> folders = {"app", "model", "net", "form", "viewer"};
    struct Case {
        const char* what;
        std::vector<SourceFile> files;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"includes running downwards",
         {{"src/net/A.cpp", "#include \"net/A.h\"\n#include \"model/B.h\"\n"},
          {"src/app/C.cpp", "#include \"net/A.h\"\n#include \"form/F.h\"\n"},
          {"src/main.cpp", "#include \"app/C.h\"\n"},
          {"src/form/F.cpp", "#include <app/Q.h>\n#include \"Local.h\"\n#include \"tools/T.h\"\n"}},
         {}},
        {"a folder including the composing one",
         {{"src/model/M.cpp", "\n  #  include \"app/AppVersion.h\" // why\n"}},
         {"src/model/M.cpp:2 includes \"app/AppVersion.h\": app/ composes the program, no folder includes "
          "it"}},
        {"two folders including each other",
         {{"src/viewer/V.cpp", "#include \"form/F.h\"\n"},
          {"src/form/F.cpp", "#include \"model/M.h\"\n#include \"viewer/V.h\"\n"}},
         {"src/form/F.cpp:2 includes \"viewer/V.h\" (1 include(s) from form/ to viewer/): loop form/ -> "
          "viewer/ -> form/",
          "src/viewer/V.cpp:1 includes \"form/F.h\" (1 include(s) from viewer/ to form/): loop form/ -> "
          "viewer/ -> form/"}},
        {"a loop through three folders",
         {{"src/model/M.cpp", "#include \"form/F.h\"\n"},
          {"src/form/F.cpp", "#include \"viewer/V.h\"\n"},
          {"src/viewer/V.cpp", "#include \"model/M.h\"\n"},
          {"src/net/N.cpp", "#include \"model/M.h\"\n"}},
         {"src/form/F.cpp:1 includes \"viewer/V.h\" (1 include(s) from form/ to viewer/): loop form/ -> "
          "viewer/ -> model/ -> form/",
          "src/model/M.cpp:1 includes \"form/F.h\" (1 include(s) from model/ to form/): loop form/ -> "
          "viewer/ -> model/ -> form/",
          "src/viewer/V.cpp:1 includes \"model/M.h\" (1 include(s) from viewer/ to model/): loop form/ -> "
          "viewer/ -> model/ -> form/"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Joined(LayerFaults(c.files, folders)), Joined(c.faults)) << c.what;
}

TEST(IncludeLayers, TheSourceTreeRunsDownwards) {
    const fs::path root = MERO_SOURCE_DIR;
    std::set<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(root / "src"))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    ASSERT_TRUE(folders.count(kComposingFolder)) << (root / "src").string();

    std::vector<SourceFile> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files.push_back({fs::relative(e.path(), root).generic_string(),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    // The scan saw the tree: the composition includes the folders it composes.
    size_t fromApp = 0;
    for (const SourceFile& f : files)
        if (TopFolder(f.path) == kComposingFolder)
            for (const auto& [line, target] : QuotedIncludes(f.text))
                if (target.find('/') != std::string::npos && target.compare(0, 4, "app/") != 0) ++fromApp;
    EXPECT_GT(fromApp, 0u);

    EXPECT_EQ(Joined(LayerFaults(files, folders)), "");
}

} // namespace
