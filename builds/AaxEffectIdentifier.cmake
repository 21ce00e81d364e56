# The AAX effect identifier: the labels of the maker's host in reverse order,
# then the product name, joined by dots ("quelt-audio.example" and "Halvorek"
# give "example.quelt-audio.Halvorek"). A ":port" suffix and empty labels are
# left out. The framework turns the identifier into text with the
# preprocessor, so only letters, digits and hyphens may make up a label.
function(halvorek_aax_effect_identifier host product out_var)
    string(REGEX REPLACE ":.*$" "" host_name "${host}")

    if(NOT host_name MATCHES "^[A-Za-z0-9.-]*$")
        message(FATAL_ERROR "The maker's host \"${host}\" is not a host name: only letters, digits, hyphens and dots")
    endif()

    string(REPLACE "." ";" labels "${host_name}")
    list(FILTER labels EXCLUDE REGEX "^$")

    list(REVERSE labels)
    list(APPEND labels "${product}")
    list(JOIN labels "." identifier)
    set(${out_var} "${identifier}" PARENT_SCOPE)
endfunction()
