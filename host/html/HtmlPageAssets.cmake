# The page's template, style and script, inlined at build time into one source of
# ebom_host (host/html/EmbedPage.cmake); sets _html_page_assets to that source.
set(_html_dir ${CMAKE_CURRENT_LIST_DIR})
set(_html_page_assets ${CMAKE_CURRENT_BINARY_DIR}/html/HtmlPageAssets.cpp)
add_custom_command(OUTPUT ${_html_page_assets}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${_html_dir}/page.html -DSTYLE=${_html_dir}/page.css
          -DSCRIPT=${_html_dir}/page.js -DOUTPUT=${_html_page_assets} -P ${_html_dir}/EmbedPage.cmake
  DEPENDS ${_html_dir}/page.html ${_html_dir}/page.css ${_html_dir}/page.js ${_html_dir}/EmbedPage.cmake
  COMMENT "Inlining the page's HTML, CSS and JavaScript"
  VERBATIM)
