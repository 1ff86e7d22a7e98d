#include "platform/render/Shader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/ShaderProgram.h"

namespace chicane {

namespace {

struct Registry {
    std::string dir = std::string(CHICANE_ASSET_DIR) + "/shaders";
    // std::less<> lets Find search with a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> byName;  // null entries: known to be missing
    std::shared_ptr<Shader> error;
};

Registry& R() {
    static Registry* r = new Registry;  // never destroyed: see RenderDevice's state
    return *r;
}

// Used when even the error shader's files are missing.
const char* kErrorVertex = R"(layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }
)";
const char* kErrorFragment = R"(out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Allows '/' so that names can reach subfolders, as in "fx/blur". A leading '/', a backslash or
// ".." anywhere (even in "a..b") is refused, because callers append the name to the shader
// folder's path.
bool PlainName(std::string_view n) {
    if (n.empty() || n.front() == '/' || n.find("..") != std::string_view::npos || n.find('\\') != std::string_view::npos)
        return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        // The cast matters: std::isalnum is undefined for negative char values, which bytes above
        // 127 can be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.';
    });
}

// An empty file that opens counts as read and gives an empty text; only a failed open returns
// false and leaves `out` alone.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream ss(line);
    std::vector<std::string> w;
    for (std::string s; ss >> s;) w.push_back(s);
    return w;
}

struct Parsed {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, Vector4>> defaults;
    RenderState state;
    std::vector<std::string> includes;  // source-string numbers 1.. name these files
    std::string error;
};

// Expands includes and takes out the loader's pragmas (each becomes an empty line).
std::string Preprocess(const std::string& text, const std::string& file, int depth, Parsed& p) {
    std::istringstream in(text);
    std::string out, line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Files are read in binary mode, so lines with Windows endings still carry their '\r'
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = Words(line);
        // Matched by words, so indentation does not matter, but "# include" with a space is not
        // recognised and goes to the compiler as it is.
        if (w.size() >= 2 && w[0] == "#include") {
            std::string inc = w[1];
            if (inc.size() >= 2 && inc.front() == '"' && inc.back() == '"') inc = inc.substr(1, inc.size() - 2);
            std::string body;
            // The shader's own text has depth 0 and texts down to depth 8 may include, so nine
            // nested levels work; the limit is what stops a file that includes itself. Paths start
            // at the shader folder, not at the including file's folder.
            if (depth > 8 || !PlainName(inc) || !ReadFile(R().dir + "/" + inc, body)) {
                p.error = file + ":" + std::to_string(lineNo) + ": cannot include \"" + inc + "\"";
                return {};
            }
            p.includes.push_back(inc);
            // Taken before the recursion, which appends nested files to the same list. Numbers
            // start at 1 because 0 stands for the shader's own text. A file included twice is
            // expanded twice and gets two numbers.
            int source = int(p.includes.size());
            out += "#line 1 " + std::to_string(source) + "\n";
            out += Preprocess(body, inc, depth + 1, p);
            out += "#line " + std::to_string(lineNo + 1) + " 0\n";
            continue;
        }
        if (w.size() >= 2 && w[0] == "#pragma") {
            const std::string& what = w[1];
            std::string arg = w.size() > 2 ? w[2] : "";
            bool ours = true;
            if (what == "keywords") {
                // Duplicates are dropped because a keyword's position in this list becomes its bit
                // in the variant mask.
                for (size_t i = 2; i < w.size(); ++i)
                    if (std::find(p.keywords.begin(), p.keywords.end(), w[i]) == p.keywords.end())
                        p.keywords.push_back(w[i]);
            } else if (what == "property" && w.size() >= 3) {
                Vector4 v;
                float* f[4] = {&v.x, &v.y, &v.z, &v.w};
                for (size_t i = 3; i < w.size() && i < 7; ++i) *f[i - 3] = std::strtof(w[i].c_str(), nullptr);
                p.defaults.emplace_back(w[2], v);
            } else if (what == "blend") {
                // An unknown or absent word picks the last choice: no blending here, back-face
                // culling below. For zwrite and ztest, everything except "off" means on.
                p.state.blend = arg == "alpha" ? BlendMode::Alpha : (arg == "add" ? BlendMode::Additive : BlendMode::Off);
            } else if (what == "cull") {
                p.state.cull = arg == "off" ? CullMode::Off : (arg == "front" ? CullMode::Front : CullMode::Back);
            } else if (what == "zwrite") {
                p.state.depthWrite = arg != "off";
            } else if (what == "ztest") {
                p.state.depthTest = arg != "off";
            } else if (what == "queue") {
                p.state.queue = arg == "transparent" ? RenderState::kTransparent
                                : arg == "opaque"    ? RenderState::kOpaque
                                                     : std::atoi(arg.c_str());
            } else {
                ours = false;
            }
            if (ours) {
                out += "\n";
                continue;
            }
        }
        out += line;
        out += "\n";
    }
    return out;
}

// The code of a GLSL text: comments, `#line` markers, indentation and empty lines left out, one line per
// line of code.
std::string CodeOnly(const std::string& text) {
    std::string out, line;
    bool inBlock = false;
    // Ends one line of code. Only the outer blanks are trimmed, so "a=b" and "a = b" still differ.
    // The `#line` markers are dropped because they depend on how the text was put together from
    // files, not on what it does.
    auto flush = [&] {
        size_t a = line.find_first_not_of(" \t\r"), b = line.find_last_not_of(" \t\r");
        if (a != std::string::npos) {
            std::string_view code(line.data() + a, b - a + 1);
            if (!code.starts_with("#line")) {
                out += code;
                out += '\n';
            }
        }
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i], next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (inBlock) {
            // Skips the '/' too, so it is not taken for the start of another comment. A newline
            // inside the comment still ends the current line of code.
            if (c == '*' && next == '/') inBlock = false, ++i;
            else if (c == '\n') flush();
            continue;
        }
        if (c == '/' && next == '*') {
            inBlock = true, ++i;
            line += ' ';
            continue;
        }
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The scan stopped on the newline and the loop's ++i steps over it, so the line has to
            // be ended here.
            flush();
            continue;
        }
        if (c == '\n') {
            flush();
            continue;
        }
        line += c;
    }
    flush();
    return out;
}

// The names declared by "uniform [lowp|mediump|highp] TYPE NAME" (word by word, spaces between), read by
// hand: a regular expression over every shader's text cost milliseconds at each scene load.
std::vector<int> UniformNames(const std::string& body) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto skip = [&](size_t i, auto what) {
        while (i < body.size() && what(body[i])) ++i;
        return i;
    };
    // TYPE NAME from `at`: the name's end, and the name; 0 when what is there is not that.
    auto typeAndName = [&](size_t at, std::string& name) -> size_t {
        // A found name always ends past position 0, which leaves 0 free to mean failure.
        size_t typeEnd = skip(at, word);
        if (typeEnd == at) return 0;
        size_t nameAt = skip(typeEnd, space);
        if (nameAt == typeEnd) return 0;
        size_t nameEnd = skip(nameAt, word);
        if (nameEnd == nameAt) return 0;
        name = body.substr(nameAt, nameEnd - nameAt);
        return nameEnd;
    };
    static constexpr std::string_view kUniform = "uniform";
    std::vector<int> ids;
    for (size_t at = body.find(kUniform); at != std::string::npos; at = body.find(kUniform, at)) {
        const size_t after = at + kUniform.size();
        // Takes "uniform" only as a whole word followed by a blank, so "my_uniform" and "uniforms"
        // do not count.
        if ((at > 0 && word(body[at - 1])) || after >= body.size() || !space(body[after])) {
            at = after;
            continue;
        }
        // For "uniform highp vec4 u_Tint;" the first word is "highp", so TYPE NAME is read from
        // "vec4" and gives "u_Tint". For "uniform vec4 u_Tint;" it is read from the first word
        // itself.
        const size_t first = skip(after, space);
        std::string name;
        size_t end = 0;
        // A precision word first, unless what follows it does not read as TYPE NAME.
        const size_t firstEnd = skip(first, word);
        const std::string_view precision(body.data() + first, firstEnd - first);
        if ((precision == "lowp" || precision == "mediump" || precision == "highp") && firstEnd < body.size() &&
            space(body[firstEnd]))
            end = typeAndName(skip(firstEnd, space), name);
        if (!end) end = typeAndName(first, name);
        // A uniform block such as "uniform Camera {" ends up here, since '{' is no name. Moving
        // `at` forward is what keeps the loop from finding the same word again.
        if (!end) {
            at = after;
            continue;
        }
        ids.push_back(ShaderGlobals::Id(name));
        at = end;
    }
    return ids;
}

}  // namespace

// --- loading ---

void Shader::SetDirectory(std::string dir) {
    R().dir = std::move(dir);
    ClearCache();
}

const std::string& Shader::Directory() { return R().dir; }

// Drops only the cache's own references: shaders held elsewhere live on unchanged, while the next
// Find reads the files again into a new object. Names remembered as missing get another try.
void Shader::ClearCache() {
    R().byName.clear();
    R().error.reset();
}

Shader::~Shader() = default;

// Needs name_ set beforehand, as it goes into the messages. Run it once per object, because ids
// and defaults are appended to the members. On failure it logs, returns false and leaves loaded_
// unset, which keeps Program from compiling anything.
bool Shader::Parse(const std::string& vertexText, const std::string& fragmentText, const std::string& source) {
    sourceLabel_ = source;
    Parsed p;
    vertexBody_ = Preprocess(vertexText, name_ + ".vert", 0, p);
    if (p.error.empty()) fragmentBody_ = Preprocess(fragmentText, name_ + ".frag", 0, p);
    if (!p.error.empty()) {
        Log::Error("Shader " + name_ + " (" + source + "): " + p.error);
        return false;
    }
    // Each keyword takes one bit of a uint32_t mask, and every extra one doubles the possible
    // variants; 16 already allow 65536.
    if (p.keywords.size() > 16) {
        Log::Error("Shader " + name_ + " (" + source + "): more than 16 keywords; the rest are ignored");
        p.keywords.resize(16);
    }
    // Compilers report an included file by its source number, so the label carries a legend such
    // as "1 = common.glsl, 2 = light.glsl".
    if (!p.includes.empty()) {
        std::string legend;
        for (size_t i = 0; i < p.includes.size(); ++i)
            legend += (i ? ", " : "") + std::to_string(i + 1) + " = " + p.includes[i];
        sourceLabel_ += "; included sources " + legend;
    }
    keywordNames_ = p.keywords;
    for (auto& k : keywordNames_) keywordIds_.push_back(ShaderGlobals::Id(k));
    for (auto& [n, v] : p.defaults) defaults_.push_back({ShaderGlobals::Id(n), v});
    state_ = p.state;
    uniformIds_ = UniformNames(vertexBody_);
    // A uniform used in both stages is listed twice, which does no harm because the list is only
    // searched.
    for (int id : UniformNames(fragmentBody_)) uniformIds_.push_back(id);
    loaded_ = true;
    return true;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    Registry& r = R();
    // A hit can be null: a name that failed is neither read nor logged again until the cache is
    // cleared.
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
    std::string n(name);
    std::shared_ptr<Shader> result;
    if (!PlainName(n)) {
        Log::Error("Shader \"" + n + "\": not a plain name inside the shader folder");
    } else {
        std::string vertPath = r.dir + "/" + n + ".vert", fragPath = r.dir + "/" + n + ".frag";
        std::string vert, frag;
        bool haveFrag = ReadFile(fragPath, frag);
        bool haveVert = ReadFile(vertPath, vert);
        if (!haveVert) {
            vertPath = r.dir + "/fullscreen.vert";
            haveVert = ReadFile(vertPath, vert);
        }
        if (!haveFrag || !haveVert) {
            // When both are unreadable the fragment file is named; a missing vertex file shows up
            // as fullscreen.vert, the last one tried.
            Log::Error("Shader " + n + ": cannot read " + (haveFrag ? vertPath : fragPath));
        } else {
            // std::make_shared cannot reach the private constructor.
            auto s = std::shared_ptr<Shader>(new Shader);
            s->name_ = n;
            // Compiled by variant at first use: a variant never drawn (the keyword-less one of a shader
            // always drawn with keywords, an effect a CPU kernel draws) costs neither the compile nor the
            // driver's memory for it.
            if (s->Parse(vert, frag, vertPath + ", " + fragPath)) result = s;
        }
    }
    r.byName.emplace(n, result);
    return result;
}

// Returns an object even when the text is bad. failed_ then makes isSupported false, and Program
// hands out the error program.
std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string vertexSource, std::string fragmentSource) {
    auto s = std::shared_ptr<Shader>(new Shader);
    s->name_ = std::move(name);
    if (!s->Parse(vertexSource, fragmentSource, s->name_ + " (source text)")) s->failed_ = true;
    // Compiles at once when there is a device, so errors in the text are logged here and not at
    // the first draw. Keywords enabled globally count for this variant too.
    if (s->loaded_ && RenderDevice::IsAvailable()) s->Program({});
    return s;
}

std::shared_ptr<Shader> Shader::Error() {
    Registry& r = R();
    if (r.error) return r.error;
    std::string vert, frag;
    auto s = std::shared_ptr<Shader>(new Shader);
    s->name_ = "error";
    // Marks the end of the fallback chain: Program returns null for such a shader instead of
    // asking ErrorProgram, which would call back into it without end.
    s->isError_ = true;
    if (!ReadFile(r.dir + "/error.vert", vert) || !ReadFile(r.dir + "/error.frag", frag) ||
        !s->Parse(vert, frag, r.dir + "/error.vert, error.frag")) {
        s = std::shared_ptr<Shader>(new Shader);
        s->name_ = "error";
        s->isError_ = true;
        s->Parse(kErrorVertex, kErrorFragment, "built-in error shader");
    }
    r.error = s;
    return s;
}

// One failed variant makes this false for good, even if others compile. Without a device the
// answer rests on parsing alone. The const_cast is needed because compiling fills the variant
// cache.
bool Shader::isSupported() const {
    if (loaded_ && !failed_ && programs_.empty() && RenderDevice::IsAvailable())
        const_cast<Shader*>(this)->Program({});
    return loaded_ && !failed_;
}

bool Shader::HasProperty(std::string_view property) const {
    int id = ShaderGlobals::Id(property);
    if (std::find(uniformIds_.begin(), uniformIds_.end(), id) != uniformIds_.end()) return true;
    return std::any_of(defaults_.begin(), defaults_.end(), [&](const Default& d) { return d.id == id; });
}

// The first match wins when a property is declared twice. On a miss `out` is reset, so callers do
// not keep an old value.
bool Shader::GetDefault(int id, Vector4& out) const {
    for (auto& d : defaults_)
        if (d.id == id) {
            out = d.value;
            return true;
        }
    out = {};
    return false;
}

// --- variants ---

std::string Shader::Variant(const std::string& body, uint32_t mask) const {
    // GLSL wants #version before everything else, which is why sources must not bring their own.
    // GLSL ES has no default precision for floats in fragment shaders or for shadow samplers,
    // hence the extra lines.
    std::string src = RenderDevice::IsGLES()
                          ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                            "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                          : "#version 330 core\n";
    // Bit i stands for keyword i: with keywords A B C, mask 5 (binary 101) defines A and C.
    for (size_t i = 0; i < keywordNames_.size(); ++i)
        if (mask & (1u << i)) src += "#define " + keywordNames_[i] + " 1\n";
    // Restarts the count after the lines added above, so compiler messages give line numbers of
    // the shader's own text, source 0.
    src += "#line 1 0\n";
    src += body;
    return src;
}

// The returned pointer is not owned by the caller: it belongs to this shader's variant list or to
// the error shader's, and goes stale when that list is cleared or its shader destroyed.
ShaderProgram* Shader::Program(const std::vector<int>& localKeywords) {
    if (!RenderDevice::IsAvailable()) return nullptr;
    // Has to come before the lookup below, which would otherwise return a program of the old
    // context.
    if (generation_ != RenderDevice::Generation()) {
        programs_.clear();  // programs of a gone context delete nothing
        generation_ = RenderDevice::Generation();
    }
    uint32_t mask = 0;
    for (size_t i = 0; i < keywordIds_.size(); ++i) {
        int id = keywordIds_[i];
        // Keywords that the shader does not declare never reach the mask, so enabling them creates
        // no new variant.
        if (ShaderGlobals::Keyword(id) || std::find(localKeywords.begin(), localKeywords.end(), id) != localKeywords.end())
            mask |= 1u << i;
    }
    // A null entry records a failed variant, so it is not compiled and logged again at each draw.
    // The error program is asked for anew each time, since the error shader may have been
    // replaced.
    for (auto& c : programs_)
        if (c.mask == mask) return c.program ? c.program.get() : (isError_ ? nullptr : ErrorProgram());

    std::shared_ptr<ShaderProgram> prog;
    // A shader that did not parse gets a null entry without a second message; Parse has already
    // logged the reason.
    if (loaded_) {
        std::string log;
        prog = SharedProgram(Variant(vertexBody_, mask), Variant(fragmentBody_, mask), log);
        if (!prog) {
            std::string variant;
            for (size_t i = 0; i < keywordNames_.size(); ++i)
                if (mask & (1u << i)) variant += (variant.empty() ? "" : " ") + keywordNames_[i];
            Log::Error("Shader " + name_ + " (" + sourceLabel_ + ")" +
                       (variant.empty() ? "" : " with keywords " + variant) + " failed to compile: " + log);
            failed_ = true;
        }
    }
    // Taken before the move below empties `prog`.
    ShaderProgram* raw = prog.get();
    programs_.push_back({mask, std::move(prog)});
    if (raw || isError_) return raw;
    return ErrorProgram();
}

std::shared_ptr<ShaderProgram> Shader::SharedProgram(const std::string& vertex, const std::string& fragment,
                                                     std::string& log) {
    // Programs by their text without comments, line markers, indentation or empty lines; an entry goes
    // when the last shader holding its program does, or when the context is replaced.
    static auto* programs = new std::map<std::string, std::weak_ptr<ShaderProgram>>;
    // The '\0' keeps the stages apart: without it, moving a line from the end of one to the start
    // of the other would give the same key.
    std::string key = CodeOnly(vertex) + '\0' + CodeOnly(fragment);
    auto it = programs->find(key);
    if (it != programs->end()) {
        // The map holds weak pointers and keeps no program alive, so an entry may have expired. A
        // program from an earlier generation is passed over as well, and its entry is overwritten
        // below.
        if (auto p = it->second.lock(); p && p->generation() == RenderDevice::Generation()) return p;
    }
    // Builds from the full text, not the key, so messages keep the right line numbers. A failure
    // is not stored here; the calling shader remembers it.
    std::shared_ptr<ShaderProgram> p = ShaderProgram::Build(vertex, fragment, log);
    if (!p) return nullptr;
    // Expired entries are swept out only when a new program was built, which keeps lookups cheap.
    // This can invalidate `it`, so the new entry goes in by key.
    for (auto e = programs->begin(); e != programs->end();) e = e->second.expired() ? programs->erase(e) : std::next(e);
    (*programs)[std::move(key)] = p;
    return p;
}

ShaderProgram* Shader::ErrorProgram() {
    std::shared_ptr<Shader> e = Error();
    if (ShaderProgram* p = e->Program({})) return p;
    // The error shader's own files are broken: use the built-in one from now on.
    auto builtIn = std::shared_ptr<Shader>(new Shader);
    builtIn->name_ = "error";
    builtIn->isError_ = true;
    builtIn->Parse(kErrorVertex, kErrorFragment, "built-in error shader");
    // Replaces the cached error shader, so later failures go straight to the built-in one until
    // ClearCache resets it.
    R().error = builtIn;
    return builtIn->Program({});
}

// --- class-wide state ---

int Shader::PropertyToID(std::string_view name) { return ShaderGlobals::Id(name); }
const std::string& Shader::PropertyName(int id) { return ShaderGlobals::Name(id); }

// Shaders need no notice of a change: Program works out the mask on each call, so the next draw
// picks the matching variant.
void Shader::EnableKeyword(std::string_view k) { ShaderGlobals::SetKeyword(ShaderGlobals::Id(k), true); }
void Shader::DisableKeyword(std::string_view k) { ShaderGlobals::SetKeyword(ShaderGlobals::Id(k), false); }
bool Shader::IsKeywordEnabled(std::string_view k) { return ShaderGlobals::Keyword(ShaderGlobals::Id(k)); }

void Shader::SetGlobalFloat(std::string_view n, float v) {
    ShaderGlobals::Value g;
    g.kind = ShaderGlobals::Kind::Float;
    // A float is kept in x of the vector, where GetGlobalFloat reads it; GetGlobalVector on the
    // same name gives {v, 0, 0, 0}.
    g.vector = {v, 0, 0, 0};
    ShaderGlobals::Set(ShaderGlobals::Id(n), g);
}

void Shader::SetGlobalVector(int id, Vector4 v) {
    ShaderGlobals::Value g;
    g.kind = ShaderGlobals::Kind::Vector;
    g.vector = v;
    ShaderGlobals::Set(id, g);
}

void Shader::SetGlobalMatrix(int id, const Matrix4& m) {
    ShaderGlobals::Value g;
    g.kind = ShaderGlobals::Kind::Matrix;
    g.matrix = m;
    ShaderGlobals::Set(id, g);
}

void Shader::SetGlobalVector(std::string_view n, Vector4 v) { SetGlobalVector(ShaderGlobals::Id(n), v); }
// Stored as a plain vector, with the components passed on unconverted.
void Shader::SetGlobalColor(std::string_view n, Color c) { SetGlobalVector(ShaderGlobals::Id(n), {c.r, c.g, c.b, c.a}); }
void Shader::SetGlobalMatrix(std::string_view n, const Matrix4& m) { SetGlobalMatrix(ShaderGlobals::Id(n), m); }

void Shader::SetGlobalTexture(std::string_view n, std::shared_ptr<Texture> t) {
    ShaderGlobals::Value g;
    g.kind = ShaderGlobals::Kind::Texture;
    // The table shares ownership, so the texture lives at least until the value is replaced or the
    // globals are reset.
    g.texture = std::move(t);
    ShaderGlobals::Set(ShaderGlobals::Id(n), g);
}

float Shader::GetGlobalFloat(std::string_view n) { return GetGlobalVector(n).x; }

Vector4 Shader::GetGlobalVector(std::string_view n) {
    const ShaderGlobals::Value* g = ShaderGlobals::Get(ShaderGlobals::Id(n));
    // The kind is not checked: for a matrix or texture this is the vector member nobody set.
    return g ? g->vector : Vector4{};
}

void Shader::ResetGlobals() { ShaderGlobals::Reset(); }

}  // namespace chicane
