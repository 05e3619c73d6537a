// The page's script side: CScriptEngine runs a document's scripts in the system's JScript engine
// with the window object as global members, and the DOM objects the scripts see (window,
// location, document, elements) reach the page through the browser's BrowserLink. A script
// object of a document that is no longer shown answers but changes nothing. Only the members
// listed in each object's table exist; the engine reports any other as a script error.
#pragma once

#include <windows.h>
#include <activscp.h>

#include <memory>
#include <string>

#include "ComBase.h"
#include "WebBrowserStandin.h"

class CScriptSite;

class CScriptEngine {
public:
    CScriptEngine(std::shared_ptr<BrowserLink> link, std::weak_ptr<PageState> page);
    ~CScriptEngine();
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    bool Start();
    // Runs a script block; errors go to the debug output and the block stops there.
    void Run(const std::wstring& code);
    // Runs code as the body of a function (an onclick attribute); false when it returned false.
    bool RunHandler(const std::wstring& body);
    // Calls a script function object; false when it returned false.
    bool Call(IDispatch* function);
    void Close();
    IDispatch* Window() const;
    IDispatch* Document() const;
    ComPtr<IDispatch> ElementObject(const std::shared_ptr<HtmlNode>& node);

private:
    std::shared_ptr<BrowserLink> m_link;
    std::weak_ptr<PageState> m_page;
    ComPtr<IActiveScript> m_engine;
    ComPtr<IActiveScriptParse32> m_parse;
    ComPtr<CScriptSite> m_site;
    ComPtr<IDispatch> m_window;
    ComPtr<IDispatch> m_document;
};
