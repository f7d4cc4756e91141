// Fernwerk's window knowledge on GNOME Wayland, where a normal client cannot see other
// applications' windows: the window at a point, the focused window, the window list, the pointer,
// the user's idle time, bringing a window forward and the stop key of a click recording. Every
// call is answered only to Fernwerk's own program, checked by the caller's process each time.
'use strict';

const { Clutter, Gio, GLib, Meta, Shell } = imports.gi;
const Main = imports.ui.main;

const BusName = 'de.fernwerk.Shell';
const ObjectPath = '/de/fernwerk/Shell';
const NotAllowed = 'de.fernwerk.Shell.Error.NotAllowed';
// Alt and the main keyboard's 1 key, by its key rather than its character: on a French layout
// that key types '&' and the 1 only with Shift, and Alt+1 is still that key with Alt.
const StopKey = '<Alt>0x0a';
const Window = '(tssxsiiiib)';
// A frame comes within a few milliseconds unless the shell is stuck.
const SettleLimitMs = 200;

const Iface = `
<node>
  <interface name="de.fernwerk.Shell1">
    <method name="WindowAt">
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="${Window}" direction="out" name="window"/>
    </method>
    <method name="FocusWindow">
      <arg type="${Window}" direction="out" name="window"/>
    </method>
    <method name="Windows">
      <arg type="a${Window}" direction="out" name="windows"/>
    </method>
    <method name="Pointer">
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
      <arg type="u" direction="out" name="mask"/>
    </method>
    <method name="IdleMs">
      <arg type="t" direction="out" name="ms"/>
    </method>
    <method name="Activate">
      <arg type="t" direction="in" name="id"/>
      <arg type="b" direction="out" name="requested"/>
    </method>
    <method name="GrabStopKey">
      <arg type="b" direction="in" name="grab"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <method name="Settle"/>
    <signal name="StopKey"/>
  </interface>
</node>`;

// The program as installed, and in tests the builds the test session names.
function allowedPrograms() {
    const paths = ['/usr/bin/fernwerk'];
    const extra = GLib.getenv('FERNWERK_PROGRAMME');
    if (extra)
        paths.push(...extra.split(':').filter(p => p.length > 0));
    return paths.map(realPath);
}

// Symbolic links followed, as /proc/<pid>/exe names the file itself.
function realPath(path) {
    for (let i = 0; i < 16; i++) {
        let target;
        try {
            target = GLib.file_read_link(path);
        } catch (e) {
            break;
        }
        path = GLib.path_is_absolute(target)
            ? target : GLib.build_filenamev([GLib.path_get_dirname(path), target]);
        path = GLib.canonicalize_filename(path, null);
    }
    return GLib.canonicalize_filename(path, null);
}

// A program replaced by an update while it runs is still the same program.
function executableOf(pid) {
    const exe = GLib.file_read_link(`/proc/${pid}/exe`);
    return exe.replace(/ \(deleted\)$/, '');
}

function kindOf(w) {
    if (w.is_override_redirect())
        return 'popup';
    switch (w.get_window_type()) {
    case Meta.WindowType.NORMAL:
        return w.get_transient_for() ? 'dialog' : 'normal';
    case Meta.WindowType.DIALOG:
    case Meta.WindowType.MODAL_DIALOG:
        return 'dialog';
    case Meta.WindowType.DROPDOWN_MENU:
    case Meta.WindowType.POPUP_MENU:
    case Meta.WindowType.MENU:
    case Meta.WindowType.TOOLTIP:
    case Meta.WindowType.NOTIFICATION:
    case Meta.WindowType.COMBO:
    case Meta.WindowType.DND:
        return 'popup';
    default:
        return w.get_transient_for() ? 'dialog' : 'normal';
    }
}

const NoWindow = [0, '', '', 0, 'normal', 0, 0, 0, 0, false];

function describe(w) {
    if (!w)
        return NoWindow;
    const r = w.get_frame_rect();
    return [w.get_id(), w.get_wm_class() || w.get_gtk_application_id() || '', w.get_title() || '',
        w.get_pid(), kindOf(w), r.x, r.y, r.width, r.height, w.minimized];
}

const ShellPid = new Gio.Credentials().get_unix_pid();

// Application windows, the top of the stacking order first; the shell's own surfaces (its hidden
// X11 window among them) left out.
function windowsTopFirst() {
    const windows = global.get_window_actors()
        .map(a => a.get_meta_window())
        .filter(w => w && w.get_window_type() !== Meta.WindowType.DESKTOP &&
            w.get_pid() !== ShellPid);
    return global.display.sort_windows_by_stacking(windows).reverse();
}

function onActiveWorkspace(w) {
    const active = global.workspace_manager.get_active_workspace();
    return w.is_on_all_workspaces() || w.is_override_redirect() || w.located_on_workspace(active);
}

function contains(r, x, y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The shell's own surfaces over the windows (the top bar, the overview, a system dialog) take a
// click there, not the window below.
function shellOnTop(x, y) {
    if (Main.overview.visible || Main.modalCount > 0)
        return true;
    let actor = global.stage.get_actor_at_pos(Clutter.PickMode.REACTIVE, x, y);
    while (actor && actor !== global.window_group && actor !== global.stage)
        actor = actor.get_parent();
    return actor !== null && actor !== global.window_group && actor !== global.stage &&
        actor !== undefined;
}

function windowAt(x, y) {
    if (shellOnTop(x, y))
        return null;
    for (const w of windowsTopFirst()) {
        if (w.minimized || !w.showing_on_its_workspace() || !onActiveWorkspace(w))
            continue;
        if (contains(w.get_frame_rect(), x, y))
            return w;
    }
    return null;
}

function windowById(id) {
    return windowsTopFirst().find(w => w.get_id() === id) || null;
}

class FernwerkService {
    constructor() {
        this._grabber = null;      // the caller that holds the stop key
        this._action = Meta.KeyBindingAction.NONE;
        this._grabberWatch = 0;
        this._acceleratorId = global.display.connect('accelerator-activated',
            (display, action) => this._acceleratorActivated(action));
        this._dbus = Gio.DBusExportedObject.wrapJSObject(Iface, this);
        this._dbus.export(Gio.DBus.session, ObjectPath);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BusName,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        this._releaseStopKey();
        global.display.disconnect(this._acceleratorId);
        Gio.bus_unown_name(this._nameId);
        this._dbus.unexport();
        this._dbus = null;
    }

    // Each answer only after the caller's program was found to be Fernwerk; `later`, where
    // given, decides when the answer goes out.
    _answer(invocation, answer, later = null) {
        const sender = invocation.get_sender();
        invocation.get_connection().call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]),
            new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, 2000, null, (connection, result) => {
                let allowed = false;
                try {
                    const [pid] = connection.call_finish(result).deepUnpack();
                    allowed = allowedPrograms().includes(executableOf(pid));
                } catch (e) {
                    allowed = false;
                }
                // Switched off meanwhile: nothing may be grabbed any more.
                if (!this._dbus) {
                    invocation.return_dbus_error('de.fernwerk.Shell.Error.Failed',
                        'The Fernwerk extension was switched off');
                    return;
                }
                if (!allowed) {
                    invocation.return_dbus_error(NotAllowed,
                        'Only Fernwerk may ask for windows and input');
                    return;
                }
                try {
                    const [signature, value] = answer(sender);
                    const reply = () => invocation.return_value(new GLib.Variant(signature, value));
                    if (later)
                        later(reply);
                    else
                        reply();
                } catch (e) {
                    logError(e, 'Fernwerk');
                    invocation.return_dbus_error('de.fernwerk.Shell.Error.Failed', `${e}`);
                }
            });
    }

    WindowAtAsync([x, y], invocation) {
        this._answer(invocation, () => [`(${Window})`, [describe(windowAt(x, y))]]);
    }

    FocusWindowAsync(params, invocation) {
        this._answer(invocation, () => [`(${Window})`, [describe(global.display.focus_window)]]);
    }

    WindowsAsync(params, invocation) {
        this._answer(invocation, () => [`(a${Window})`, [windowsTopFirst().map(describe)]]);
    }

    PointerAsync(params, invocation) {
        this._answer(invocation, () => {
            const [x, y, mask] = global.get_pointer();
            return ['(iiu)', [x, y, mask]];
        });
    }

    IdleMsAsync(params, invocation) {
        this._answer(invocation,
            () => ['(t)', [global.backend.get_core_idle_monitor().get_idletime()]]);
    }

    // As a click on its entry in the dash: restored, its workspace shown, activated.
    ActivateAsync([id], invocation) {
        this._answer(invocation, () => {
            const w = windowById(id);
            if (!w)
                return ['(b)', [false]];
            if (w.minimized)
                w.unminimize();
            Main.activateWindow(w);
            return ['(b)', [true]];
        });
    }

    // Answers once the shell has drawn a frame: the pointer's new place has then been taken as the
    // window under it, and a button pressed now goes to that window.
    SettleAsync(params, invocation) {
        this._answer(invocation, () => ['()', []], answer => {
            let done = false;
            let paintId = 0;
            let timeoutId = 0;
            const finish = () => {
                if (done)
                    return;
                done = true;
                global.stage.disconnect(paintId);
                if (timeoutId)
                    GLib.source_remove(timeoutId);
                answer();
            };
            paintId = global.stage.connect('after-paint', () => finish());
            timeoutId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, SettleLimitMs, () => {
                timeoutId = 0;
                finish();
                return GLib.SOURCE_REMOVE;
            });
            global.stage.queue_redraw();
        });
    }

    GrabStopKeyAsync([grab], invocation) {
        this._answer(invocation, sender => ['(b)', [grab ? this._grabStopKey(sender)
            : this._ungrabStopKey(sender)]]);
    }

    _grabStopKey(sender) {
        if (this._grabber)
            return this._grabber === sender;
        const action = global.display.grab_accelerator(StopKey, Meta.KeyBindingFlags.NONE);
        if (action === Meta.KeyBindingAction.NONE)
            return false;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
            Shell.ActionMode.ALL);
        this._action = action;
        this._grabber = sender;
        // A program that ends during a recording leaves no grab behind.
        this._grabberWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
            Gio.BusNameWatcherFlags.NONE, null, () => this._releaseStopKey());
        return true;
    }

    _ungrabStopKey(sender) {
        if (this._grabber !== sender)
            return false;
        this._releaseStopKey();
        return true;
    }

    _releaseStopKey() {
        if (this._action !== Meta.KeyBindingAction.NONE) {
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._action),
                Shell.ActionMode.NONE);
            global.display.ungrab_accelerator(this._action);
        }
        if (this._grabberWatch)
            Gio.bus_unwatch_name(this._grabberWatch);
        this._action = Meta.KeyBindingAction.NONE;
        this._grabber = null;
        this._grabberWatch = 0;
    }

    // Only the program that grabbed the key hears it.
    _acceleratorActivated(action) {
        if (action !== this._action || !this._grabber)
            return;
        Gio.DBus.session.emit_signal(this._grabber, ObjectPath, 'de.fernwerk.Shell1', 'StopKey',
            null);
    }
}

class Extension {
    enable() {
        this._service = new FernwerkService();
    }

    disable() {
        this._service.destroy();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
