! Expected scene files of the 3D viewer and the principal-axes block of the listing, laid out
! line by line with the same Fortran formats and the hand-set values of scene_file_test.cpp,
! domain_scenes_test.cpp and u_tensor_axes_test.cpp:
!   nuclear_partner.scn  a nuclear phase (view, background, colours, bonding lines) with the
!                        magnetic block of its partner phase appended (shared site, envelope);
!   magnetic_alone.scn   a spherical-form magnetic phase with a file of its own;
!   conical.scn          a conical phase with Irf 0 (axial and rotating moment lines);
!   jbt10.scn            a phase with both contributions (generator lines, species, stored
!                        operators repeated with the inversion);
!   domain_1.scn, domain_2.scn   the two domains of a set with translations;
!   u_orthorhombic.txt   the principal axes of a diagonal tensor in an orthorhombic cell.
! gfortran scene_files.f90 -o scene_files && ./scene_files
program scene_files
  implicit none
  character(len=164) :: title
  character(len=80) :: c80
  character(len=*), parameter :: hdr = '!   FILE for Scenexa: generated automatically by Refinora '
  character(len=*), parameter :: box = 'BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 '
  character(len=*), parameter :: fatom = '(a,a,2x,a,2x,3f9.5,a,a)'
  character(len=*), parameter :: fmatom = '(a,a,2x,a,2x,3f9.5,a,a)'
  character(len=*), parameter :: fskp = '(a,2i3,3f9.5,2x,3f9.5,2x,f9.5,a,a)'
  character(len=*), parameter :: fskp2 = '(a,2i3,3f9.5,2x,3f9.5,2x,f9.5)'
  character(len=*), parameter :: fcell = '(a,3f12.6,3f9.4,2x,a)'
  real :: ui(3), rmsv(3), b(3), ax(3), uq, d2r, m, s30, c30
  integer :: k

  ! ------------------------------------------------------------ nuclear phase and its partner
  open(1, file='nuclear_partner.scn', status='replace')
  title = 'Fe3O4 magph2 ROTAX 30.0 0 0 1 BKG WHITE'
  write(1, '(a)') hdr
  write(1, '(a)') '!Title: '//title
  write(1, '(a)') 'SPACEG '//'F d -3 m            '
  write(1, fcell) 'CELL ', 8.396, 8.396, 8.396, 90.0, 90.0, 90.0, ' '
  c80 = 'BOX -0.2 1.2 -0.2 1.2 -0.2 1.2'
  write(1, '(a)') c80(1:78)
  write(1, '(a)') 'ROTAX 30.0 0 0 1'
  write(1, '(a,4f5.2)') 'BKG ', 1.0, 1.0, 1.0, 1.0
  write(1, fatom) 'ATOM ', 'Fe1   ', 'FE  ', 0.125, 0.125, 0.125, '  ', ' RADIUS 0.6 COLOR  1.00 0.64 0.00 1.00'
  write(1, fatom) 'ATOM ', 'Fe2   ', 'FE  ', 0.5, 0.5, 0.5, '  ', ' COLOR  1.00 0.08 0.57 1.00'
  write(1, fatom) 'ATOM ', 'O1    ', 'O   ', 0.2549, 0.2549, 0.2549, '  ', ''
  write(1, fatom) 'ATOM ', 'O2    ', 'O   ', -0.0125, 0.3, 0.7, '  ', ''
  c80 = 'BOND Fe O 0.0 2.2'
  write(1, '(a)') c80(1:63)
  c80 = 'conn O Fe 0 2.1 POLY Fe'
  write(1, '(a)') c80(1:79)
  c80 = 'POLY Fe'
  write(1, '(a)') c80(1:80-17)
  ! the magnetic block of phase 2
  write(1, '(a)') ' '
  write(1, '(a)') '{'
  write(1, '(a)') 'LATTICE F'
  write(1, '(a,3f10.5)') 'K  ', 0.5, 0.0, 0.5
  write(1, '(a,3f10.5)') 'K  ', 0.0, 0.5, 0.5
  write(1, '(a)') 'SYMM x,y,z'
  write(1, '(a)') 'MSYM u,v,w,0.0'
  write(1, '(a)') 'SYMM -x,-y,-z'
  write(1, '(a)') 'MSYM u,v,w,0.0'
  write(1, fmatom) 'MATOM ', 'Fe1   ', 'FE  ', 0.125, 0.125, 0.125, '  SCALE 1.0 GROUP ', ''
  write(1, fskp) 'SKP         ', 1, 1, 0.0, 0.0, 4.5, 0.0, 0.0, 0.0, 0.0, '  ', ' COLOR  1.00 0.00 0.00 1.00'
  write(1, fskp) 'SKP         ', 2, 2, 1.0, -1.0, 0.5, 0.1, 0.2, -0.3, 0.25, '  ', ''
  write(1, fmatom) 'MATOM ', 'Fe2   ', 'FE  ', 0.1265, 0.125, 0.125, '  SCALE 1.0 GROUP ', 'ENVELOP 0.3 0.3 0.5'
  write(1, fskp) 'SKP         ', 1, 1, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, '  ', ''
  write(1, '(a)') '}'
  close(1)

  ! ------------------------------------------------------------ magnetic phase alone, spherical
  d2r = real(3.14159265358979d0 / 180d0)
  open(1, file='magnetic_alone.scn', status='replace')
  title = 'MnO spherical'
  write(1, '(a)') hdr
  write(1, '(a)') '!Title: '//title
  write(1, '(a)') 'SPACEG P 1'
  write(1, fcell) 'CELL ', 5.0, 6.0, 7.0, 90.0, 90.0, 90.0, ' DISPLAY MULTIPLE'
  write(1, '(a)') box
  write(1, '(a)') ' '
  write(1, '(a)') '{'
  write(1, '(a)') 'LATTICE P'
  write(1, '(a)') 'K     0.00000   0.00000   0.00000'
  write(1, '(a)') 'SYMM  x,y,z'
  write(1, '(a)') 'MSYM  u,v,w,0.0'
  write(1, fmatom) 'MATOM ', 'Mn1   ', 'MN  ', 0.0, 0.0, 0.0, '  SCALE 1.0 GROUP ', ''
  write(1, fskp) 'SKP         ', 1, 1, 0.0, 0.0, 3.0, 0.0, 1.0, 0.0, 0.0, '  ', ''
  m = 2.0 * cos(45.0 * d2r)
  write(1, fmatom) 'MATOM ', 'Mn2   ', 'V   ', 0.5, 0.0, 0.5, '  SCALE 1.0 GROUP ', ''
  write(1, fskp) 'SKP         ', 1, 2, m, m, 0.0, 0.0, 0.0, 0.0, 0.5, '  ', ' POLY Mn'
  write(1, '(a)') '}'
  close(1)

  ! ------------------------------------------------------------ conical phase, Irf 0
  open(1, file='conical.scn', status='replace')
  title = 'CrSpiral cone'
  s30 = sin(30.0 * d2r)
  c30 = cos(30.0 * d2r)
  write(1, '(a)') hdr
  write(1, '(a)') '!Title: '//title
  write(1, '(a)') 'SPACEG '//'P -1                '
  write(1, fcell) 'CELL ', 4.0, 4.0, 4.0, 90.0, 90.0, 90.0, ' DISPLAY MULTIPLE'
  write(1, '(a)') box
  write(1, '(a)') ' '
  write(1, '(a)') '{'
  write(1, '(a)') 'LATTICE P'
  write(1, '(a)') 'K     0.00000   0.00000   0.00000'
  write(1, '(a,3f10.5)') 'K  ', 0.1, 0.2, 0.0
  write(1, '(a)') 'SYMM  x,y,z'
  write(1, '(a)') 'MSYM  u,v,w,0.0'
  write(1, fmatom) 'MATOM ', 'Cr1   ', 'CR  ', 0.0, 0.0, 0.0, '  SCALE 1.0 GROUP ', ''
  write(1, fskp) 'SKP         ', 1, 1, 0.0, 0.0, 2.0 * c30, 0.0, 0.0, 0.0, 0.0, '  ', ''
  write(1, fskp2) 'SKP         ', 2, 1, 2.0 * s30, 0.0, 0.0, 0.0, 2.0 * s30, 0.0, 0.0
  write(1, fmatom) 'MATOM ', 'Cr2   ', 'CR  ', 0.5, 0.5, 0.5, '  SCALE 1.0 GROUP ', ''
  write(1, fskp) 'SKP         ', 1, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, '  ', ' COLOR  1.00 0.84 0.00 1.00'
  write(1, fskp2) 'SKP         ', 2, 1, 2.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.15
  write(1, '(a)') '}'
  close(1)

  ! ------------------------------------------------------------ nuclear and magnetic phase (Jbt 10)
  open(1, file='jbt10.scn', status='replace')
  write(1, '(a)') hdr
  write(1, '(a)') '!Title: LaMnO3 both'
  write(1, '(a)') 'GENR -x,y,-z+1/2'
  write(1, '(a)') 'GENR -x,-y,-z'
  write(1, '(a)') 'GENR x+1/2,y+1/2,z'
  c80 = ' DISPLAY MULTIPLE RADIUS'
  write(1, fcell) 'CELL ', 5.5, 5.6, 7.8, 90.0, 91.5, 90.0, c80(1:79)
  write(1, '(a)') box
  write(1, fatom) 'ATOM ', 'O1    ', 'O   ', 0.25, 0.25, 0.0, '  ', ' COLOR  0.00 0.00 1.00 1.00'
  write(1, fatom) 'ATOM ', 'Mn1   ', 'MN  ', 0.0, 0.0, 0.0, '  ', ''
  c80 = 'BOND Mn O 0 2.2 POLY Mn'
  write(1, '(a)') c80(1:78)
  c80 = 'POLY Mn'
  write(1, '(a)') c80(1:80-18)
  write(1, '(a)') ' '
  write(1, '(a)') '{'
  write(1, '(a)') 'LATTICE C'
  write(1, '(a,3f10.5)') 'K  ', 0.0, 0.0, 0.5
  write(1, '(a)') 'SYMM -x,y,-z+1/2'
  write(1, '(a)') 'MSYM -u,v,-w,0.0'
  write(1, '(a)') 'SYMM x,-y,z+1/2'
  write(1, '(a)') 'MSYM -u,v,-w,0.0'
  write(1, fmatom) 'MATOM ', 'Mn1   ', 'MN  ', 0.0, 0.0, 0.0, '  SCALE 1.0 GROUP ', ''
  write(1, fskp) 'SKP         ', 1, 1, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0, '  ', ''
  write(1, '(a)') '}'
  close(1)

  ! ------------------------------------------------------------ magnetic domains
  do k = 1, 2
    if (k == 1) open(1, file='domain_1.scn', status='replace')
    if (k == 2) open(1, file='domain_2.scn', status='replace')
    title = 'Dom test'
    write(1, '(a,i2)') '!   FILE for Scenexa: Magnetic Domain #', k
    write(1, '(a)') '!Title: '//title
    write(1, '(a)') 'SPACEG '//'P 1                 '
    write(1, fcell) 'CELL ', 4.0, 5.0, 6.0, 90.0, 90.0, 90.0, ' DISPLAY MULTIPLE'
    write(1, '(a)') box
    write(1, '(a)') ' '
    write(1, '(a)') '{'
    write(1, '(a)') 'LATTICE P'
    write(1, '(a,3f10.5)') 'K  ', 0.5, 0.0, 0.0
    write(1, '(a,3f10.5)') 'K  ', 0.0, 0.5, 0.0
    write(1, '(a)') 'SYMM x,y,z'
    write(1, '(a)') 'MSYM u,v,w,0.0'
    if (k == 1) then
      write(1, fmatom) 'MATOM ', 'Fe1   ', 'FE  ', 0.1, 0.2, 0.3, '  SCALE 1.0 GROUP ', 'ENVELOP 0.3 0.3 0.5'
      write(1, fskp) 'SKP         ', 2, 1, 1.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0, '  ', ''
      write(1, fmatom) 'MATOM ', 'Fe2   ', 'FE  ', 0.1, 0.2, 0.3, '  SCALE 1.0 GROUP ', 'ENVELOP 0.3 0.3 0.5'
      write(1, fskp) 'SKP         ', 1, 1, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, '  ', ' COLOR CYAN POLY Fe'
    else
      write(1, fmatom) 'MATOM ', 'Fe1   ', 'FE  ', 0.7, -0.1, 0.3, '  SCALE 1.0 GROUP ', 'ENVELOP 0.3 0.3 0.5'
      write(1, fskp) 'SKP         ', 2, 1, 0.0, -1.0, 0.0, 0.0, 0.0, 0.5, 0.0, '  ', ''
      write(1, fmatom) 'MATOM ', 'Fe2   ', 'FE  ', 0.7, -0.1, 0.3, '  SCALE 1.0 GROUP ', 'ENVELOP 0.3 0.3 0.5'
      write(1, fskp) 'SKP         ', 1, 1, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, '  ', ' COLOR CYAN POLY Fe'
    end if
    write(1, '(a)') '}'
    close(1)
  end do

  ! ------------------------------------------------------------ principal axes, orthorhombic cell
  open(1, file='u_orthorhombic.txt', status='replace')
  ax = (/4.0, 5.0, 6.0/)
  b = (/50.0, 40.0, 30.0/)
  do k = 1, 3
    ui(k) = ((ax(k) * (b(k) / 19.7392088)) * ax(k)) * 1.0e-4
  end do
  write(1, '(a)') ''
  write(1, '(a)') '    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)'
  write(1, '(5x,f10.5,a,3(1x,f10.5))') ui(1), '          ----', 1.0, 0.0, 0.0
  write(1, '(5x,f10.5,a,3(1x,f10.5))') ui(2), '          ----', 0.0, 1.0, 0.0
  write(1, '(5x,f10.5,a,3(1x,f10.5))') ui(3), '          ----', 0.0, 0.0, 1.0
  uq = (ui(1) + ui(2) + ui(3)) / 3.0
  rmsv = sqrt(ui)
  write(1, '(a)') ''
  write(1, '(a,f8.4)') '    Isotropic temperature factor Uequiv(A**2): ', uq
  write(1, '(a,f8.4)') '    Isotropic temperature factor Bequiv(A**2): ', 78.9568352 * uq
  write(1, '(a)') ''
  write(1, '(a)') '     R.M.S. in ANGSTROMS ------       Angles with A, B, C'
  write(1, '(5x,f10.5,a,3(1x,f10.3))') rmsv(1), '          ----', 0.0, 90.0, 90.0
  write(1, '(5x,f10.5,a,3(1x,f10.3))') rmsv(2), '          ----', 90.0, 0.0, 90.0
  write(1, '(5x,f10.5,a,3(1x,f10.3))') rmsv(3), '          ----', 90.0, 90.0, 0.0
  write(1, '(a)') ' '
  close(1)
end program scene_files
