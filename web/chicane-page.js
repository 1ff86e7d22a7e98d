// The page around the game: loads it with a progress bar, passes the address's `args` as its command
// line (index.html?args=--race+Harbour), keeps the settings in the browser's IndexedDB across reloads,
// and offers full screen (landscape on phones) and steering by tilt behind buttons, since browsers allow
// both only after a tap.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const statusText = document.getElementById('status');
  const fill = document.getElementById('fill');
  // Where the game keeps its settings store (the default path under HOME, which is /home/web_user here).
  const prefsDir = '/home/web_user/.local/share/chicane';

  const params = new URLSearchParams(location.search);
  const args = (params.get('args') || '').split(/\s+/).filter((a) => a.length > 0);

  let syncing = false;
  function saveSettings() {
    if (syncing || !Module.FS) return;
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('settings could not be saved in the browser:', err);
    });
  }

  function progress(text) {
    statusText.textContent = text || 'Starting…';
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m) fill.style.width = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%';
  }

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: progress,
    preRun: [
      () => {
        // Settings: an IndexedDB-backed folder, read back before the game starts.
        const FS = Module.FS;
        FS.mkdirTree(prefsDir);
        FS.mount(FS.filesystems.IDBFS, {}, prefsDir);
        Module.addRunDependency('settings');
        FS.syncfs(true, (err) => {
          if (err) console.warn('stored settings could not be read; starting afresh:', err);
          Module.removeRunDependency('settings');
        });
      },
    ],
    onRuntimeInitialized: () => {
      loading.style.display = 'none';
      // Every settings write is its own transaction in the store's file; copy it out often.
      setInterval(saveSettings, 2000);
    },
    onAbort: (what) => {
      loading.style.display = 'flex';
      statusText.textContent = 'The game stopped: ' + what;
    },
  };
  window.addEventListener('pagehide', saveSettings);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') saveSettings();
  });

  // The canvas fills the page; the game follows its size at the screen's pixel density, so rotating the
  // phone or going full screen never stretches the picture.
  function fit() {
    canvas.style.width = window.innerWidth + 'px';
    canvas.style.height = window.innerHeight + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  const phone = window.matchMedia('(pointer: coarse)').matches;
  document.getElementById('rotate').classList.toggle('wanted', phone);

  const fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.hidden = !document.documentElement.requestFullscreen;
  fullscreenButton.addEventListener('click', async () => {
    try {
      await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
      if (screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
    } catch (e) {
      // Desktops and some phones refuse the orientation lock; full screen alone is fine.
    }
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.hidden = !!document.fullscreenElement;
  });

  // Tilt: gravity along the screen's axes as shown, in g (x to the right, y up, z out of the screen),
  // from the device's orientation and the screen's rotation. The game applies its own dead zone and
  // calibration to it, as to a phone's accelerometer.
  function onOrientation(e) {
    if (e.beta === null || e.gamma === null || !Module._chicane_page_tilt) return;
    const b = (e.beta * Math.PI) / 180, g = (e.gamma * Math.PI) / 180;
    const dx = Math.cos(b) * Math.sin(g), dy = -Math.sin(b), dz = -Math.cos(b) * Math.cos(g);
    const angle = (((screen.orientation ? screen.orientation.angle : window.orientation || 0) % 360) + 360) % 360;
    const a = (angle * Math.PI) / 180;
    const x = dx * Math.cos(a) - dy * Math.sin(a), y = dx * Math.sin(a) + dy * Math.cos(a);
    Module._chicane_page_tilt(x, y, dz);
  }
  const tiltButton = document.getElementById('tilt');
  tiltButton.hidden = !(window.DeviceOrientationEvent && phone);
  tiltButton.addEventListener('click', async () => {
    try {
      if (typeof DeviceOrientationEvent.requestPermission === 'function') {
        if ((await DeviceOrientationEvent.requestPermission()) !== 'granted') return;
      }
      window.addEventListener('deviceorientation', onOrientation);
      tiltButton.hidden = true;
    } catch (e) {
      console.warn('tilt is not available:', e);
    }
  });
})();
