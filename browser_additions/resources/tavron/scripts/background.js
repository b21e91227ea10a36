// Asks the VPN host for the tunnel's state when the browser starts.
chrome.runtime.onStartup.addListener(() => {
  chrome.runtime.sendNativeMessage('com.velmora.wireguard', {command: 'status'}, () => {});
});
