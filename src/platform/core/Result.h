/*
 * Holds either a value or an error message, so that a failure travels back as an ordinary return
 * value. Result keeps both alternatives in one variant, while Status needs only an optional
 * message, where an empty optional means success. Reading the value of a failed Result throws
 * std::logic_error with the stored message in its text.
 */
#pragma once
// A value or a readable error. Used wherever bad input must be reported rather
// than thrown across services: loading a file, reading a record, opening a store.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace Tolva::Platform {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function returning Result<T> can return a plain T or an
    // Error. T itself cannot be Error, since the two constructors would then be identical.
    Result(T value) : _data(std::move(value)) {}
    Result(Error error) : _data(std::move(error)) {}

    static Result Fail(std::string message) { return Result(Error{std::move(message)}); }

    bool pOk() const { return std::holds_alternative<T>(_data); }
    explicit operator bool() const { return pOk(); }

    const T& Value() const& {
        if (!pOk()) throw std::logic_error("Result has no value: " + ErrorMessage());
        return std::get<T>(_data);
    }
    T& Value() & {
        if (!pOk()) throw std::logic_error("Result has no value: " + ErrorMessage());
        return std::get<T>(_data);
    }
    // Chosen for temporaries and std::move(result): the value can be moved out, which lets a
    // move-only T leave the Result.
    T&& Value() && {
        if (!pOk()) throw std::logic_error("Result has no value: " + ErrorMessage());
        return std::get<T>(std::move(_data));
    }
    const T* operator->() const { return &Value(); }
    T* operator->() { return &Value(); }
    const T& operator*() const& { return Value(); }
    T& operator*() & { return Value(); }

    const std::string& ErrorMessage() const {
        // Static, because the method returns a reference that must outlive the call.
        static const std::string none;
        return pOk() ? none : std::get<Error>(_data).message;
    }

private:
    std::variant<T, Error> _data;
};

// Result<void>: success or an error.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : _error(std::move(error.message)) {}
    static Status Ok() { return {}; }
    static Status Fail(std::string message) { return Status(Error{std::move(message)}); }
    bool pOk() const { return !_error.has_value(); }
    explicit operator bool() const { return pOk(); }
    const std::string& ErrorMessage() const {
        static const std::string none;
        return _error ? *_error : none;
    }

private:
    std::optional<std::string> _error;
};

}  // namespace Tolva::Platform
