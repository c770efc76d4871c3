#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Base of the models filled from server dictionaries by field name.
//
// A model lists its fields once, in declaration order, in declareFields():
//
//   class JobTopicModel : public IMBaseObjectModel {
//   public:
//       std::optional<std::string> topicnid;
//       int64_t topicnum = 0;
//   protected:
//       void declareFields(Fields& f) const override {
//           f("topicnid", &JobTopicModel::topicnid);
//           f("topicnum", &JobTopicModel::topicnum);
//       }
//   };
//
// Field kinds: text (std::optional<std::string>), numbers (int, int64_t, double, float,
// bool, always holding a value; or std::optional of int64_t, double or bool, which may
// hold none), a list (fd::Value holding an array; null holds none) and a nested model
// (std::shared_ptr to an IMBaseObjectModel subclass, filled in place, never created).
//
// A value is converted to the field's kind when assigned: a number for a text field
// becomes its text, a text for a number field is read as a number. Values that cannot
// be converted (a list for a text, a dictionary for anything but a nested model) and
// nulls leave the field as it was.
//
// Only fields declared by the model's own class take part in filling, exporting and
// allKeys(): a class that inherits all its fields fills nothing and exports none. A
// subclass may still list its parent's fields (call the parent's declareFields first)
// to make them readable through valueForKey().
class IMBaseObjectModel {
public:
    class Fields;

    static constexpr const char* kUndefinedKeyValue = "IMValueForUndefinedKey";

    IMBaseObjectModel() = default;
    IMBaseObjectModel(const IMBaseObjectModel&) = default;
    IMBaseObjectModel& operator=(const IMBaseObjectModel&) = default;
    virtual ~IMBaseObjectModel() = default;

    // A new model of the given class, filled from the dictionary.
    template <class Model>
    static std::shared_ptr<Model> initWithDictionary(const fd::Value& dictionary) {
        static_assert(std::is_base_of_v<IMBaseObjectModel, Model>);
        auto model = std::make_shared<Model>();
        model->objectFromDictionary(dictionary);
        return model;
    }

    // Fills the declared fields from the dictionary; anything but a dictionary changes nothing.
    virtual void objectFromDictionary(const fd::Value& dictionary);

    // The fields that hold a value, by name; nullopt when the class declares no fields.
    std::optional<fd::Value> modelToDictionary() const;

    // The declared field names, in declaration order.
    std::vector<std::string> allKeys() const;

    // The field's value (null when it holds none); the text "IMValueForUndefinedKey"
    // for a name the model does not list.
    fd::Value valueForKey(const std::string& key) const;

    // The model's class name, e.g. "JobTopicModel".
    std::string className() const;

    // What a text field takes from a value: a text as itself, a number as its text, a flag as 1
    // or 0; nothing from a null, a list or a dictionary.
    static std::optional<std::string> textOf(const fd::Value& value);

protected:
    virtual void declareFields(Fields& fields) const {}
};

class IMBaseObjectModel::Fields {
public:
    template <class Owner, class T>
    void operator()(const char* name, T Owner::*member) {
        static_assert(std::is_base_of_v<IMBaseObjectModel, Owner>);
        bool own = typeid(Owner) == typeid(*model_);
        if (mode_ != Mode::Read && !own)
            return;  // inherited fields take no part
        auto& field = static_cast<Owner&>(*model_).*member;
        switch (mode_) {
        case Mode::Fill:
            if (const fd::Value* v = findKey(name))
                fill(field, *v);
            break;
        case Mode::Export:
            if (auto v = exportField(field))
                (*result_)[name] = std::move(*v);
            break;
        case Mode::Keys:
            keys_.emplace_back(name);
            break;
        case Mode::Read:
            if (key_ == name && !found_) {
                found_ = true;
                *result_ = exportField(field).value_or(fd::Value());
            }
            break;
        }
        ++count_;
    }

private:
    friend class IMBaseObjectModel;
    enum class Mode { Fill, Export, Keys, Read };

    Fields(Mode mode, IMBaseObjectModel& model) : mode_(mode), model_(&model) {}

    const fd::Value* findKey(const char* name) const;

    static void fill(std::optional<std::string>& field, const fd::Value& v);
    static void fill(fd::Value& field, const fd::Value& v);

    template <class T>
    static void fill(T& field, const fd::Value& v) {
        if constexpr (isModelPointer<T>::value) {
            if (field && v.is_object())
                field->objectFromDictionary(v);
        } else if constexpr (isOptional<T>::value) {
            using Inner = typename T::value_type;
            static_assert(std::is_same_v<Inner, int64_t> || std::is_same_v<Inner, double> ||
                              std::is_same_v<Inner, bool>,
                          "unsupported optional field kind");
            Inner converted{};
            if (readNumber(v, converted))
                field = converted;
        } else {
            static_assert(std::is_arithmetic_v<T>, "unsupported field kind");
            readNumber(v, field);
        }
    }

    static std::optional<fd::Value> exportField(const std::optional<std::string>& field);
    static std::optional<fd::Value> exportField(const fd::Value& field);

    template <class T>
    static std::optional<fd::Value> exportField(const T& field) {
        if constexpr (isModelPointer<T>::value) {
            if (!field)
                return std::nullopt;
            return field->modelToDictionary();
        } else if constexpr (isOptional<T>::value) {
            if (!field)
                return std::nullopt;
            return fd::Value(*field);
        } else {
            return fd::Value(field);
        }
    }

    // Numbers, booleans and number texts convert; other kinds leave the field alone.
    static bool readNumber(const fd::Value& v, bool& out);
    static bool readNumber(const fd::Value& v, int& out);
    static bool readNumber(const fd::Value& v, int64_t& out);
    static bool readNumber(const fd::Value& v, double& out);
    static bool readNumber(const fd::Value& v, float& out);

    template <class T>
    struct isOptional : std::false_type {};
    template <class T>
    struct isOptional<std::optional<T>> : std::true_type {};
    template <class T>
    struct isModelPointer : std::false_type {};
    template <class T>
    struct isModelPointer<std::shared_ptr<T>> : std::is_base_of<IMBaseObjectModel, T> {};

    Mode mode_;
    IMBaseObjectModel* model_;
    const fd::Value* source_ = nullptr;
    fd::Value* result_ = nullptr;
    std::string key_;
    bool found_ = false;
    std::vector<std::string> keys_;
    size_t count_ = 0;
};
