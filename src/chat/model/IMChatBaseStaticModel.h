/*
 * Declares the shared emoticon table and a plain record for one function panel item. The table is
 * reached through shareInstance, since its constructor is private.
 */
#pragma once

#include <map>
#include <optional>
#include <vector>
#include <string>

// The picture emoticons "face1001" .. "face1016" (also their picture names) and their names.
class IMChatBaseStaticModel {
public:
    static IMChatBaseStaticModel& shareInstance();
    // The reference stays valid as long as the shared instance does.
    const std::map<std::string, std::string>& getExpressImagesDic() const { return express_; }
    bool isExpressName(const std::string& name) const { return express_.count(name) > 0; }
    std::vector<std::string> getExpressImageArr() const;
    // Sixteen emoticons at eight a page make two pages.
    int getOnePageExpressCount() const { return 8; }
    std::optional<std::string> getKeyWithValue(const std::string& label) const;

private:
    IMChatBaseStaticModel();
    std::map<std::string, std::string> express_;
};

// One item of the chat function panel.
class IMChatFunctionModel {
public:
    // Takes the strings by value and moves them in, so temporaries are not copied.
    IMChatFunctionModel(std::string imgName, std::string imgNamePress, std::string titleStr)
        : imgName(std::move(imgName)), imgNamePress(std::move(imgNamePress)), titleStr(std::move(titleStr)) {}
    std::string imgName;
    std::string imgNamePress;
    std::string titleStr;
};
