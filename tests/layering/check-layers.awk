# Checks a source tree against the layer table (layers.txt): every #include line
# of the sources and every link list of the CMakeLists.txt files.
# Input files, in this order: the table, the list of Qt header paths ("-"),
# then the sources and CMakeLists.txt files, named from the source root.
# Prints one line per offence; exits 1 when there is any, 2 when the table
# itself is wrong.

function fail_table(message) {
    print table_name ":" FNR ": " message
    table_broken = 1
}

function read_layer(    folders, targets, uses, modules, nevers, i, n) {
    if (NF != 7) { fail_table("a layer row has seven columns"); return }
    name = $2
    if (name in known) { fail_table("layer " name " is listed twice"); return }
    n = split($5, uses, ",")
    for (i = 1; i <= n; i++) {
        if (uses[i] == "-") continue
        if (!(uses[i] in known)) fail_table("layer " name " uses " uses[i] ", which is not a layer above it")
        may_use[name, uses[i]] = 1
    }
    known[name] = 1
    n = split($3, folders, ",")
    for (i = 1; i <= n; i++) {
        folder_count++
        folder_path[folder_count] = folders[i]
        folder_layer[folder_count] = name
    }
    n = split($4, targets, ",")
    for (i = 1; i <= n; i++) if (targets[i] != "-") target_layers[targets[i]] = target_layers[targets[i]] " " name
    n = split($6, modules, ",")
    for (i = 1; i <= n; i++) if (modules[i] != "-") may_qt[name, "Qt" modules[i]] = 1
    n = split($7, nevers, ",")
    for (i = 1; i <= n; i++) if (nevers[i] != "-") never[name, nevers[i]] = 1
}

function read_table_row() {
    if ($0 ~ /^[ \t]*(#|$)/) return
    if ($1 == "layer") read_layer()
    else if ($1 == "exception") {
        if (NF < 4) { fail_table("an exception row needs a file, a header and a reason"); return }
        exception[$2, $3] = 1
    } else if ($1 == "private") {
        if (NF != 3) { fail_table("a private row has a header prefix and one file"); return }
        private_owner[$2] = $3
    } else fail_table("unknown row kind " $1)
}

# The layer that holds a path, or "" (the longest matching folder wins).
function layer_of(path,    i, best, best_length, folder) {
    best = ""; best_length = 0
    for (i = 1; i <= folder_count; i++) {
        folder = folder_path[i]
        if (folder ~ /\/$/ ? substr(path, 1, length(folder)) == folder : path == folder) {
            if (length(folder) > best_length) { best = folder_layer[i]; best_length = length(folder) }
        }
    }
    return best
}

# The Qt module of an angle-bracket header ("QtWidgets"), or "". QCoro's
# headers count as the module they wrap.
function qt_module_of(header,    name) {
    if (header ~ /^QCoro\//) {
        name = substr(header, 7)
        if (name ~ /^QCoroDBus/) return "QtDBus"
        if (name ~ /^QCoro(Network|TcpServer|AbstractSocket|LocalSocket)/) return "QtNetwork"
        if (name ~ /^QCoroWebSocket/) return "QtWebSockets"
        return "QtCore"
    }
    if (header ~ /^Qt[A-Za-z0-9]*\//) return substr(header, 1, index(header, "/") - 1)
    if (header ~ /^[Qq]/ && header in qt_module) return qt_module[header]
    return ""
}

function report(where, message) {
    print where ": " message
    violations++
}

function allowed_by_exception(file, what) {
    if (!((file, what) in exception)) return 0
    exception_used[file, what] = 1
    return 1
}

function check_quoted(file, layer, header,    other) {
    if (header !~ /^(kit|app|tools)\//) return
    other = layer_of(header)
    if (other == "") report(file, "includes " header ", which no layer holds")
    else if (other != layer && !((layer, other) in may_use) && !allowed_by_exception(file, header))
        report(file, layer " may not include " header " (" other ")")
}

function check_angled(file, layer, header,    prefix, module) {
    for (prefix in private_owner)
        if (substr(header, 1, length(prefix)) == prefix && file != private_owner[prefix])
            report(file, "<" header "> belongs to " private_owner[prefix] " alone")
    if ((layer, header) in never) report(file, layer " never uses <" header ">")
    module = qt_module_of(header)
    if (module != "" && !((layer, module) in may_qt) && !allowed_by_exception(file, module))
        report(file, "<" header "> is from " module ", which " layer " may not use")
}

function check_include(file, layer,    rest, delimiter, header) {
    rest = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", rest)
    delimiter = substr(rest, 1, 1)
    if (delimiter == "\"") {
        header = substr(rest, 2); header = substr(header, 1, index(header, "\"") - 1)
        check_quoted(file, layer, header)
    } else if (delimiter == "<") {
        header = substr(rest, 2); header = substr(header, 1, index(header, ">") - 1)
        check_angled(file, layer, header)
    }
}

# Whether any of a target's layers passes a test on a linked item.
function linked_layer_allowed(layers_of_target, item_layers,    owners, items, i, j, n, m, all) {
    n = split(layers_of_target, owners, " ")
    m = split(item_layers, items, " ")
    for (i = 1; i <= n; i++) {
        all = 1
        for (j = 1; j <= m; j++) if (items[j] != owners[i] && !((owners[i], items[j]) in may_use)) all = 0
        if (all) return 1
    }
    return 0
}

function qt_allowed(layers_of_target, module,    owners, i, n) {
    n = split(layers_of_target, owners, " ")
    for (i = 1; i <= n; i++) if ((owners[i], module) in may_qt) return 1
    return 0
}

function forbidden_everywhere(layers_of_target, item,    owners, i, n) {
    n = split(layers_of_target, owners, " ")
    for (i = 1; i <= n; i++) if (!((owners[i], item) in never)) return 0
    return 1
}

function check_link(file, target, item,    module) {
    if (item in target_layers) {
        if (!linked_layer_allowed(target_layers[target], target_layers[item]))
            report(file, target " may not link " item " (" substr(target_layers[item], 2) ")")
        return
    }
    if (forbidden_everywhere(target_layers[target], item)) { report(file, target " never links " item); return }
    module = ""
    if (item ~ /^Qt6::/) module = "Qt" substr(item, 6)
    else if (item ~ /^QCoro6::/) module = "Qt" substr(item, 9)
    if (module != "" && !qt_allowed(target_layers[target], module))
        report(file, target " may not link " item ", which is from " module)
}

# One whole CMake command: the target, then what it links.
function check_command(file, command,    words, n, i, target, in_deps, verb) {
    gsub(/[()]/, " ", command)
    n = split(command, words, " ")
    verb = words[1]; target = words[2]
    if (verb ~ /^(add_library|add_executable|zoetra_library)$/ && !(target in target_layers)) {
        report(file, "target " target " belongs to no layer")
        return
    }
    if (!(target in target_layers) || verb !~ /^(target_link_libraries|zoetra_library)$/) return
    in_deps = verb == "target_link_libraries"
    for (i = 3; i <= n; i++) {
        if (words[i] ~ /^(PUBLIC|PRIVATE|INTERFACE)$/) continue
        if (verb == "zoetra_library" && words[i] ~ /^(DIR|DEPS|PCH)$/) { in_deps = words[i] == "DEPS"; continue }
        if (in_deps && words[i] !~ /^\$/) check_link(file, target, words[i])
    }
}

FILENAME == table_file {
    if (FNR == 1) { table_name = table_file; sub(/.*\//, "", table_name) }
    read_table_row()
    next
}
FNR == 1 && table_broken { exit 2 }
FILENAME == "-" {
    n = split($0, parts, "/")
    if (n >= 2 && !(parts[n] in qt_module)) qt_module[parts[n]] = parts[n - 1]
    next
}
FNR == 1 {
    if (command != "") check_command(cmake_file, command)
    command = ""
    is_cmake = FILENAME ~ /(^|\/)CMakeLists\.txt$/
    if (is_cmake) cmake_file = FILENAME
    else {
        seen[FILENAME] = 1
        layer = layer_of(FILENAME)
        if (layer == "") report(FILENAME, "belongs to no layer")
    }
}
is_cmake {
    line = $0
    sub(/(^|[ \t])#.*/, "", line)
    if (command == "" && line ~ /^[ \t]*(target_link_libraries|zoetra_library|add_library|add_executable)[ \t]*\(/) command = line
    else if (command != "") command = command " " line
    if (command != "" && index(line, ")")) { check_command(cmake_file, command); command = "" }
    next
}
layer != "" && /^[ \t]*#[ \t]*include/ { check_include(FILENAME, layer) }

END {
    if (table_broken) exit 2
    if (command != "") check_command(cmake_file, command)
    for (key in exception) {
        split(key, pair, SUBSEP)
        if (pair[1] in seen && !(key in exception_used))
            report(table_name, "the exception for " pair[1] " and " pair[2] " matches no include")
    }
    if (violations > 0) { print violations " offence(s) against the layer table"; exit 1 }
    print "layers: every include and every link keeps to its layer"
}
