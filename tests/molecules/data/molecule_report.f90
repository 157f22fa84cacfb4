! Expected molecule and free-atom reports, written straight from the report layout (columns,
! edit descriptors and texts) for the records built in molecule_report_test.cpp.
!   gfortran molecule_report.f90 -o molecule_report && ./molecule_report
! writes molecule_report_placed.txt (Cartesian molecule in a crystal, Euler angles, T, L and S
! tensors, codes lines), molecule_report_free.txt (Z-matrix, a letter X and an empty fractional
! molecule, none in a crystal) and free_atoms_report.txt (three free atoms, then none).
program molecule_report
  implicit none
  character(len=20) :: lab(5)
  character(len=4)  :: spc(5)
  real :: x(3,5), b(5), o(5), xc(3,5), bc(5), oc(5), s(3), m(3,3), st(3,3), sc(3,3)
  integer :: nn(3,5), i
  real :: centre(3), ccodes(3), ang(3), acodes(3), t(6), tc(6), l(6), lc(6)
  double precision, parameter :: d2r = 0.017453292519943295d0
  character(len=2)  :: chem(3)
  character(len=20) :: flab(3)
  real :: fx(3,3), focc(3), fb(3)
  integer :: w
  character(len=60) :: row, codes

  ! Molecule "benzene ring" (C, in a crystal, Euler, TLS).
  lab = [character(len=20) :: 'ZE1', 'C1', 'VeryLongLabel', 'Neg', 'Wide']
  spc = ['ZE  ', 'C   ', 'C   ', 'H   ', 'zE  ']
  x(:,1) = [4.0, 0.0, 0.0];        x(:,2) = [2.0, 0.0, 0.0]
  x(:,3) = [-1.25, 0.5, 0.000004]; x(:,4) = [-0.000004, -2.5, 3.125]
  x(:,5) = [1.0e8, 0.0, -1234.5]
  nn(:,1) = [0, 0, 0]; nn(:,2) = [1, 0, 0]; nn(:,3) = [2, 1, 0]; nn(:,4) = [3, 2, 1]; nn(:,5) = [12345, -1, 4]
  b = [0.5, 1.25, 2.0, 0.0, 99.0]
  o = [1.0, 0.5, 1.0, 0.25, 1.0]
  xc = 0.0; bc = 0.0; oc = 0.0
  xc(:,3) = [0.000001, 0.0, -0.000009]  ! all within 1e-5: no codes line
  oc(4) = 0.5                            ! one code brings the whole line
  xc(:,5) = [11.0, 21.0, 31.0]; bc(5) = -41.0; oc(5) = 51.0
  centre = [0.25, 0.5, -0.125]; ccodes = [1.0, 0.0, 2.0]
  ang = [90.0, 0.0, -45.0]; acodes = [0.0, 3.0, 0.0]
  t = [0.01, 0.02, 0.03, 0.004, -0.005, 0.006]; tc = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]
  l = [1.5, 2.5, 3.5, 0.0, 0.0, -0.1]; lc = 0.0
  st = reshape([0.1, 0.4, 0.7, 0.2, 0.5, 0.8, 0.3, 0.6, 0.9], [3,3])
  sc = reshape([1., 4., 7., 2., 5., 8., 3., 6., 9.], [3,3])
  m = reshape([0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0], [3,3])

  open(10, file='molecule_report_placed.txt', status='replace')
  write(10,'(a)') ''
  write(10,'(a)') ''
  write(10,'(2a)') ' =>  MOLECULE of name :  ', 'benzene ring'
  write(10,'(a)') '            Type of Molecular description: CARTESIAN COORDINATES'
  write(10,'(a,i3)') '                          Number of atoms: ', 5
  write(10,'(a,3f11.5)') '         Fractional coordinates of centre: ', centre
  write(10,'(a,3f11.5)') '                         Refinement codes: ', ccodes
  write(10,'(a,3f11.5,a,3f9.5,a)') '   Orientation EULER angles (alp,bet,gam): ', ang, ' (radians:', &
       dble(ang)*d2r, ')'
  write(10,'(a,3f11.5)') '                         Refinement codes: ', acodes
  write(10,'(a,6f11.5)') '       T-tensor (T11,T22,T33,T12,T13,T23): ', t
  write(10,'(a,6f11.5)') '                         Refinement codes: ', tc
  write(10,'(a,6f11.5)') '       L-tensor (L11,L22,L33,L12,L13,L23): ', l
  write(10,'(a,6f11.5)') '                         Refinement codes: ', lc
  write(10,'(a,3f11.5,5x,3f11.5)') '       S-tensor             (S11,S12,S13): ', st(1,:), sc(1,:)
  write(10,'(a,3f11.5,5x,3f11.5)') '     + Refinement codes     (S21,S22,S23): ', st(2,:), sc(2,:)
  write(10,'(a,3f11.5,5x,3f11.5)') '                            (S31,S32,S33): ', st(3,:), sc(3,:)
  ! The label column: 6 wide, or as wide as the longest label; what follows it moves along.
  w = max(6, maxval(len_trim(lab)))
  write(row,'(a,i0,a)') '(t29,a', w, ',2x,a4,3f12.5,3i4,2f12.5)'
  write(codes,'(a,i0,a)') '(t', 41 + w - 6, ',3f12.5,12x,2f12.5)'
  write(10,'(t29,a)') 'Atom' // repeat(' ', w - 6) // &
       '    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ '
  s = 0.0
  do i = 1, 5
     write(10,row) lab(i), spc(i), x(:,i), nn(:,i), b(i), o(i)
     if (any(abs([xc(:,i), bc(i), oc(i)]) > 0.00001)) &
          write(10,codes) xc(:,i), bc(i), oc(i)
     if (spc(i) /= 'ZE  ') s = s + x(:,i)
  end do
  write(10,'(a)') ''
  write(10,'(a)') ''
  write(10,'(3a,3f10.5)') '  => Geometrical centre of molecule ( ', 'benzene ring', ' ):', s / 5.0
  write(10,'(a)') ''
  write(10,'(3a)') '  => Euler Matrix of molecule ( ', 'benzene ring', ' ):'
  do i = 1, 3
     write(10,'(t29,3f10.5)') m(i,:)
  end do
  close(10)

  ! Three molecules without crystal information.
  open(10, file='molecule_report_free.txt', status='replace')
  ! A Z-matrix given with the lower-case letter, one dummy atom.
  lab(1:3) = [character(len=20) :: 'DU1', 'N1', 'C1']
  spc(1:3) = ['DU  ', 'N   ', 'C   ']
  x(:,1) = [0.0, 0.0, 0.0]; x(:,2) = [1.47, 0.0, 0.0]; x(:,3) = [1.53, 109.5, -170.0]
  nn(:,1) = [0, 0, 0]; nn(:,2) = [1, 0, 0]; nn(:,3) = [2, 1, 0]
  m = reshape([1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0], [3,3])
  call heading('chain', '            Type of Molecular description: Z-MATRIX', 3)
  write(10,'(t29,a)') 'Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3 '
  do i = 1, 3
     write(10,'(t29,a6,2x,a4,3f12.5,3i4)') lab(i), spc(i), x(:,i), nn(:,i)
  end do
  call matrix('chain')
  ! Unknown letter X: the Coor headings, no centre.
  m = 0.0
  call heading('odd', '            Type of Molecular description: UNKNOWN ', 1)
  write(10,'(t29,a)') 'Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3 '
  write(10,'(t29,a6,2x,a4,3f12.5,3i4)') 'Q1    ', 'Q   ', 1.0, 2.0, 3.0, 0, 0, 0
  call matrix('odd')
  ! Fractional molecule without atoms: the zero sums are shown as its centre.
  call heading('empty', '            Type of Molecular description: FRACTIONAL COORDINATES', 0)
  write(10,'(t29,a)') 'Atom    Type        X           Y           Z     N1  N2  N3 '
  write(10,'(a)') ''
  write(10,'(a)') ''
  write(10,'(3a,3f10.5)') '  => Geometrical centre of molecule ( ', 'empty', ' ):', 0.0, 0.0, 0.0
  call matrix('empty')
  ! A Cartesian molecule outside a crystal leaves out DU atoms (not ZE ones).
  lab(1:2) = [character(len=20) :: 'Z1', 'D1']
  spc(1:2) = ['ZE  ', 'DU  ']
  x(:,1) = [3.0, 0.0, 0.0]; x(:,2) = [9.0, 9.0, 9.0]
  call heading('loose', '            Type of Molecular description: CARTESIAN COORDINATES', 2)
  write(10,'(t29,a)') 'Atom    Type        XC          YC          ZC    N1  N2  N3 '
  do i = 1, 2
     write(10,'(t29,a6,2x,a4,3f12.5,3i4)') lab(i), spc(i), x(:,i), 0, 0, 0
  end do
  write(10,'(a)') ''
  write(10,'(a)') ''
  write(10,'(3a,3f10.5)') '  => Geometrical centre of molecule ( ', 'loose', ' ):', x(:,1) / 2.0
  call matrix('loose')
  close(10)

  ! Free atoms: a label of 17 characters widens the label column (11 wide) to one more than its
  ! length.
  flab = [character(len=20) :: 'O1', 'VeryLongLabel_123', 'Fe']
  chem = ['O ', 'Ca', 'FE']
  fx(:,1) = [0.25, 0.5, 0.125]; fx(:,2) = [-0.3333, 1.5, 12.0]; fx(:,3) = [123456.0, 0.0, -0.00004]
  focc = [1.0, 0.25, 0.5]; fb = [0.5, 0.0, 2.5]
  open(10, file='free_atoms_report.txt', status='replace')
  w = max(11, maxval(len_trim(flab)) + 1)
  write(row,'(a,i0,a,i0,a,i0,a)') '(t5,a', w, ',t', 16 + w - 11, ',a,t', 21 + w - 11, ',5f11.4)'
  call free_heading(3, w)
  do i = 1, 3
     write(10,row) flab(i), chem(i), fx(:,i), focc(i), fb(i)
  end do
  call free_heading(0, 11)
  close(10)

contains

  subroutine heading(name, type_line, n)
    character(len=*), intent(in) :: name, type_line
    integer, intent(in) :: n
    write(10,'(a)') ''
    write(10,'(a)') ''
    write(10,'(2a)') ' =>  MOLECULE of name :  ', name
    write(10,'(a)') type_line
    write(10,'(a,i3)') '                          Number of atoms: ', n
  end subroutine heading

  subroutine matrix(name)
    character(len=*), intent(in) :: name
    integer :: k
    write(10,'(a)') ''
    write(10,'(3a)') '  => Euler Matrix of molecule ( ', name, ' ):'
    do k = 1, 3
       write(10,'(t29,3f10.5)') m(k,:)
    end do
  end subroutine matrix

  subroutine free_heading(n, width)
    integer, intent(in) :: n, width
    write(10,'(a)') ' '
    write(10,'(a,i4)') ' => Number of Free Atoms: ', n
    write(10,'(a)') ' '
    write(10,'(t5,a)') ' Atom      ' // repeat(' ', width - 11) // 'Chem        x/a        y/b        z/c       Occ     Biso'
    write(10,'(t5,a)') repeat('=', 68 + width - 11)
  end subroutine free_heading

end program molecule_report
