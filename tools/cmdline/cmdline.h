// cmdline: a small header-only command-line parser over narrow (system code page) text.
// Options are defined with add<T>() or add() (a flag), then parse() reads the arguments and
// get<T>()/exist() answer afterwards; error() and usage() give the texts to print. parse_check()
// adds the "help" flag, parses, and ends the process on a problem (usage: code 0; error: code 1).
// Accepted forms: --name=value, --name value, -n value, -nvalue; flags take no value.
// Arguments that are not options are kept in rest(); an option given twice is an error. The
// parser does not convert encodings. Only programming errors throw (std::logic_error): defining
// an option twice, or get()/exist() of an option never defined or with another type.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace cmdline {

namespace detail {

// Strict conversions of option values: the whole text must be the value.
template <class T, class Enable = void>
struct value_reader;

template <>
struct value_reader<std::string> {
    static bool read(const std::string& text, std::string& out) {
        out = text;
        return true;
    }
    static const char* type_name() { return "string"; }
    static std::string to_text(const std::string& value) { return value; }
};

template <class T>
struct value_reader<T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value>::type> {
    static bool read(const std::string& text, T& out) {
        std::size_t i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        if (i == text.size())
            return false;
        if (negative && std::is_unsigned<T>::value)
            return false;
        // Accumulate as an unsigned magnitude and check the range of T at every step.
        unsigned long long magnitude = 0;
        const unsigned long long limit = negative
            ? static_cast<unsigned long long>(-(static_cast<long long>(std::numeric_limits<T>::min()) + 1)) + 1
            : static_cast<unsigned long long>(std::numeric_limits<T>::max());
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return false;
            const unsigned digit = static_cast<unsigned>(c - '0');
            if (magnitude > (limit - digit) / 10)
                return false;
            magnitude = magnitude * 10 + digit;
        }
        if (negative && magnitude > 0)
            out = static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
        else
            out = static_cast<T>(magnitude);
        return true;
    }
    static const char* type_name() { return std::is_unsigned<T>::value ? "unsigned int" : "int"; }
    static std::string to_text(T value) {
        std::ostringstream s;
        s << static_cast<long long>(value);
        return s.str();
    }
};

template <class T>
struct value_reader<T, typename std::enable_if<std::is_floating_point<T>::value>::type> {
    static bool read(const std::string& text, T& out) {
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
            return false;
        std::istringstream s(text);
        s.imbue(std::locale::classic());
        T value{};
        s >> value;
        if (s.fail() || !s.eof())
            return false;
        out = value;
        return true;
    }
    static const char* type_name() { return "double"; }
    static std::string to_text(T value) {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        s << value;
        return s.str();
    }
};

}  // namespace detail

// Splits a command line the way CommandLineToArgvW does for the arguments after the program
// name: blanks separate arguments; inside double quotes they do not; 2n backslashes before a
// quote give n backslashes, 2n+1 give n and a literal quote; "" inside quotes gives a quote.
inline std::vector<std::string> split_command_line(const std::string& line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = line[i];
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            if (c == '\\') {
                std::size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(arg);
    }
    return args;
}

class parser {
public:
    parser() = default;
    parser(const parser&) = delete;
    parser& operator=(const parser&) = delete;

    // A flag: present or not, never with a value.
    void add(const std::string& name, char short_name = 0, const std::string& description = "") {
        define(name, std::unique_ptr<option_base>(new flag_option(name, short_name, description)));
    }

    // An option with a value of type T (std::string, an integer type or a floating type).
    template <class T>
    void add(const std::string& name, char short_name = 0, const std::string& description = "",
             bool required = true, const T& default_value = T()) {
        define(name, std::unique_ptr<option_base>(
                         new value_option<T>(name, short_name, description, required, default_value)));
    }

    void set_program_name(const std::string& name) { program_name_ = name; }
    void footer(const std::string& text) { footer_ = text; }

    // argv[0] is the program; the rest are the arguments.
    bool parse(int argc, const char* const argv[]) {
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i] ? argv[i] : "");
        return parse(args);
    }

    // A whole command line including the program name, split like CommandLineToArgvW.
    bool parse(const std::string& command_line) { return parse(split_command_line(command_line)); }

    // args[0] is the program; the rest are the arguments.
    bool parse(const std::vector<std::string>& args) {
        errors_.clear();
        rest_.clear();
        for (auto& entry : options_)
            entry.second->reset();
        if (!args.empty() && program_name_.empty())
            program_name_ = base_name(args[0]);

        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
                const std::size_t eq = arg.find('=');
                const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
                option_base* opt = find_long(name);
                if (!opt) {
                    errors_.push_back("unknown option: --" + name);
                    continue;
                }
                if (eq != std::string::npos) {
                    set_value(*opt, arg.substr(eq + 1), "--" + name);
                } else if (!opt->takes_value()) {
                    set_flag(*opt, "--" + name);
                } else if (i + 1 < args.size()) {
                    set_value(*opt, args[++i], "--" + name);
                } else {
                    errors_.push_back("option needs a value: --" + name);
                }
            } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
                // A group of short names: flags, the last one possibly taking a value.
                for (std::size_t k = 1; k < arg.size(); ++k) {
                    const char c = arg[k];
                    option_base* opt = find_short(c);
                    if (!opt) {
                        errors_.push_back(std::string("unknown option: -") + c);
                        break;
                    }
                    if (!opt->takes_value()) {
                        set_flag(*opt, std::string("-") + c);
                        continue;
                    }
                    if (k + 1 < arg.size()) {
                        std::string value = arg.substr(k + 1);
                        if (value[0] == '=')
                            value.erase(0, 1);
                        set_value(*opt, value, std::string("-") + c);
                    } else if (i + 1 < args.size()) {
                        set_value(*opt, args[++i], std::string("-") + c);
                    } else {
                        errors_.push_back(std::string("option needs a value: -") + c);
                    }
                    break;
                }
            } else {
                rest_.push_back(arg);
            }
        }

        for (const auto& name : order_) {
            const option_base& opt = *options_.at(name);
            if (opt.required() && !opt.given())
                errors_.push_back("need option: --" + name);
        }
        return errors_.empty();
    }

    // Adds the "help" flag and parses; on a problem writes to standard error and exits: with no
    // arguments or with help, the usage and code 0; on an error, the error, a line end, the usage
    // and code 1.
    void parse_check(const std::vector<std::string>& args) {
        if (options_.find("help") == options_.end())
            add("help", '?', "print this message");
        int code = 0;
        const std::string text = check_text(parse(args), args.size() <= 1, code);
        if (!text.empty()) {
            std::fputs(text.c_str(), stderr);
            std::fflush(stderr);
            std::exit(code);
        }
    }
    void parse_check(int argc, const char* const argv[]) {
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i] ? argv[i] : "");
        parse_check(args);
    }

    // What parse_check would print after a parse with this outcome, and its exit code; empty
    // when the program goes on.
    std::string check_text(bool parsed, bool no_arguments, int& exit_code) const {
        exit_code = 0;
        if ((!parsed && no_arguments) || exist("help"))
            return usage();
        if (!parsed) {
            exit_code = 1;
            return error() + "\n" + usage();
        }
        return std::string();
    }

    bool exist(const std::string& name) const {
        auto it = options_.find(name);
        if (it == options_.end())
            throw std::logic_error("cmdline: undefined option: --" + name);
        return it->second->given();
    }

    // The option's value, or its default when it was not given.
    template <class T>
    const T& get(const std::string& name) const {
        auto it = options_.find(name);
        if (it == options_.end())
            throw std::logic_error("cmdline: undefined option: --" + name);
        auto* opt = dynamic_cast<const value_option<T>*>(it->second.get());
        if (!opt)
            throw std::logic_error("cmdline: type mismatch: --" + name);
        return opt->value();
    }

    const std::vector<std::string>& rest() const { return rest_; }

    // The first error of the last parse ("" when it succeeded), and all of them.
    std::string error() const { return errors_.empty() ? std::string() : errors_.front(); }
    std::string error_full() const {
        std::string text;
        for (const auto& e : errors_)
            text += e + "\n";
        return text;
    }

    std::string usage() const {
        std::string text = "usage: " + program_name_;
        for (const auto& name : order_) {
            const option_base& opt = *options_.at(name);
            if (opt.required())
                text += " --" + name + "=" + opt.type_text();
        }
        text += " [options] ...";
        if (!footer_.empty())
            text += " " + footer_;
        text += "\noptions:\n";
        std::size_t width = 0;
        for (const auto& name : order_)
            width = std::max(width, name.size());
        for (const auto& name : order_) {
            const option_base& opt = *options_.at(name);
            std::string line = opt.short_name() ? std::string("  -") + opt.short_name() + ", " : std::string("      ");
            line += "--" + name + std::string(width - name.size() + 4, ' ') + opt.description();
            if (opt.takes_value()) {
                line += " (" + opt.type_text();
                if (!opt.required())
                    line += " [=" + opt.default_text() + "]";
                line += ")";
            }
            text += line + "\n";
        }
        return text;
    }

private:
    class option_base {
    public:
        option_base(const std::string& name, char short_name, const std::string& description)
            : name_(name), short_name_(short_name), description_(description) {}
        virtual ~option_base() = default;
        virtual bool takes_value() const = 0;
        virtual bool required() const { return false; }
        virtual bool set(const std::string& text) = 0;
        virtual std::string type_text() const { return std::string(); }
        virtual std::string default_text() const { return std::string(); }
        virtual void reset() { given_ = false; }
        bool given() const { return given_; }
        void mark_given() { given_ = true; }
        const std::string& name() const { return name_; }
        char short_name() const { return short_name_; }
        const std::string& description() const { return description_; }

    private:
        std::string name_;
        char short_name_;
        std::string description_;
        bool given_ = false;
    };

    class flag_option : public option_base {
    public:
        using option_base::option_base;
        bool takes_value() const override { return false; }
        bool set(const std::string&) override { return true; }
    };

    template <class T>
    class value_option : public option_base {
    public:
        value_option(const std::string& name, char short_name, const std::string& description, bool required,
                     const T& default_value)
            : option_base(name, short_name, description), required_(required), default_(default_value),
              value_(default_value) {}
        bool takes_value() const override { return true; }
        bool required() const override { return required_; }
        bool set(const std::string& text) override { return detail::value_reader<T>::read(text, value_); }
        std::string type_text() const override { return detail::value_reader<T>::type_name(); }
        std::string default_text() const override { return detail::value_reader<T>::to_text(default_); }
        void reset() override {
            option_base::reset();
            value_ = default_;
        }
        const T& value() const { return value_; }

    private:
        bool required_;
        T default_;
        T value_;
    };

    void define(const std::string& name, std::unique_ptr<option_base> opt) {
        if (name.empty() || options_.count(name))
            throw std::logic_error("cmdline: option defined twice or without a name: --" + name);
        if (opt->short_name() && find_short(opt->short_name()))
            throw std::logic_error(std::string("cmdline: short option defined twice: -") + opt->short_name());
        order_.push_back(name);
        options_[name] = std::move(opt);
    }

    option_base* find_long(const std::string& name) const {
        auto it = options_.find(name);
        return it == options_.end() ? nullptr : it->second.get();
    }

    option_base* find_short(char c) const {
        for (const auto& entry : options_)
            if (entry.second->short_name() == c)
                return entry.second.get();
        return nullptr;
    }

    void set_flag(option_base& opt, const std::string& shown) {
        if (opt.given()) {
            errors_.push_back("option given twice: " + shown);
            return;
        }
        opt.mark_given();
    }

    void set_value(option_base& opt, const std::string& text, const std::string& shown) {
        if (!opt.takes_value()) {
            errors_.push_back("option takes no value: " + shown);
            return;
        }
        if (opt.given()) {
            errors_.push_back("option given twice: " + shown);
            return;
        }
        if (!opt.set(text)) {
            errors_.push_back("invalid value for option " + shown + ": " + text);
            return;
        }
        opt.mark_given();
    }

    static std::string base_name(const std::string& path) {
        const std::size_t slash = path.find_last_of("\\/");
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::map<std::string, std::unique_ptr<option_base>> options_;
    std::vector<std::string> order_;
    std::vector<std::string> errors_;
    std::vector<std::string> rest_;
    std::string program_name_;
    std::string footer_;
};

}  // namespace cmdline
